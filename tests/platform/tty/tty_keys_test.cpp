// Curses keys to display events.
#include "platform/tty/tty_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace {

using platform::DisplayEvent;
using platform::KeyCode;
using platform::tty::keyEvent;

struct KeyCase {
    // What curses reports with the code: OK for a character, KEY_CODE_YES for a function key. The
    // two number ranges overlap, so the code means nothing without it.
    int status;
    char32_t code;
    KeyCode key;
};

class TtyKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(TtyKeyTable, MapsToTheKey)
{
    const auto event = keyEvent(GetParam().status, GetParam().code, false);
    // Ends the test when there is no event, as the lines below dereference it.
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(event->key, GetParam().key);
}

// Carriage return, line feed and KEY_ENTER all give enter, and Ctrl+C (0x03) gives escape just as
// the Esc key does.
INSTANTIATE_TEST_SUITE_P(Keys, TtyKeyTable, testing::Values(
    KeyCase{OK, U'\t', KeyCode::tab}, KeyCase{KEY_CODE_YES, KEY_BTAB, KeyCode::backTab},
    KeyCase{KEY_CODE_YES, KEY_LEFT, KeyCode::left}, KeyCase{KEY_CODE_YES, KEY_RIGHT, KeyCode::right},
    KeyCase{KEY_CODE_YES, KEY_UP, KeyCode::up}, KeyCase{KEY_CODE_YES, KEY_DOWN, KeyCode::down},
    KeyCase{OK, U'\r', KeyCode::enter}, KeyCase{OK, U'\n', KeyCode::enter},
    KeyCase{KEY_CODE_YES, KEY_ENTER, KeyCode::enter}, KeyCase{OK, U' ', KeyCode::space},
    KeyCase{OK, 0x1B, KeyCode::escape}, KeyCase{OK, 0x03, KeyCode::escape}));

TEST(TtyKeys, PrintableCharactersCarryTheCharacterAndAlt)
{
    const auto plain = keyEvent(OK, U'n', false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->key, KeyCode::character);
    EXPECT_EQ(plain->character, U'n');
    EXPECT_FALSE(plain->alt);
    // Alt is passed beside the character and leaves it unchanged, also outside ASCII.
    const auto withAlt = keyEvent(OK, U'\u00fc', true);
    ASSERT_TRUE(withAlt);
    EXPECT_EQ(withAlt->character, U'\u00fc');
    EXPECT_TRUE(withAlt->alt);
}

TEST(TtyKeys, MeaninglessKeysGiveNothing)
{
    // A function key whose number equals a character's must not be taken for it.
    EXPECT_FALSE(keyEvent(KEY_CODE_YES, KEY_F(1), false));
    EXPECT_FALSE(keyEvent(KEY_CODE_YES, KEY_HOME, false));
    // These three arrive as characters with status OK, but are control characters: they must give
    // no event rather than a character event.
    EXPECT_FALSE(keyEvent(OK, 0x1A, false));  // Ctrl+Z
    EXPECT_FALSE(keyEvent(OK, 0x7F, false));
    EXPECT_FALSE(keyEvent(OK, 0x9B, false));
}

}  // namespace
