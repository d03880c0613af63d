// Curses keys to display events.
#include "platform/tty/keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace {

using platform::DisplayEvent;
using platform::tty::keyEvent;

struct KeyCase {
    const char* name;
    int status;
    char32_t code;
    USHORT flags;  // as WM_CHAR carries them
    USHORT virtualKey;
    char32_t character;
};

constexpr USHORT virtualKey = KC_VIRTUALKEY;

const KeyCase keyCases[] = {
    {"tab", OK, U'\t', virtualKey, VK_TAB, 0},
    {"back_tab", KEY_CODE_YES, KEY_BTAB, virtualKey | KC_SHIFT, VK_BACKTAB, 0},
    {"left", KEY_CODE_YES, KEY_LEFT, virtualKey, VK_LEFT, 0},
    {"right", KEY_CODE_YES, KEY_RIGHT, virtualKey, VK_RIGHT, 0},
    {"up", KEY_CODE_YES, KEY_UP, virtualKey, VK_UP, 0},
    {"down", KEY_CODE_YES, KEY_DOWN, virtualKey, VK_DOWN, 0},
    {"carriage_return", OK, U'\r', virtualKey, VK_NEWLINE, 0},
    {"line_feed", OK, U'\n', virtualKey, VK_NEWLINE, 0},
    {"keypad_enter", KEY_CODE_YES, KEY_ENTER, virtualKey, VK_ENTER, 0},
    {"space", OK, U' ', virtualKey | KC_CHAR, VK_SPACE, U' '},
    {"escape", OK, 0x1B, virtualKey, VK_ESC, 0},
    {"ctrl_c", OK, 0x03, virtualKey, VK_ESC, 0},
};

class TtyKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(TtyKeyTable, MapsToTheWindowLayersKey)
{
    const KeyCase& c = GetParam();
    const auto event = keyEvent(c.status, c.code, false);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(event->keyFlags, c.flags);
    EXPECT_EQ(event->virtualKey, c.virtualKey);
    EXPECT_EQ(event->character, c.character);
}

INSTANTIATE_TEST_SUITE_P(Keys, TtyKeyTable, testing::ValuesIn(keyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TtyKeys, PrintableCharactersCarryTheCharacterAndAlt)
{
    const auto plain = keyEvent(OK, U'n', false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->keyFlags, KC_CHAR);
    EXPECT_EQ(plain->character, U'n');
    const auto withAlt = keyEvent(OK, U'\u00fc', true);
    ASSERT_TRUE(withAlt);
    EXPECT_EQ(withAlt->character, U'\u00fc');
    EXPECT_EQ(withAlt->keyFlags, KC_CHAR | KC_ALT);
    const auto altTab = keyEvent(OK, U'\t', true);
    ASSERT_TRUE(altTab);
    EXPECT_EQ(altTab->keyFlags, KC_VIRTUALKEY | KC_ALT);
}

TEST(TtyKeys, MeaninglessKeysGiveNothing)
{
    // A function key whose number equals a character's must not be taken for it.
    EXPECT_FALSE(keyEvent(KEY_CODE_YES, KEY_F(1), false));
    EXPECT_FALSE(keyEvent(KEY_CODE_YES, KEY_HOME, false));
    EXPECT_FALSE(keyEvent(OK, 0x1A, false));  // Ctrl+Z
    EXPECT_FALSE(keyEvent(OK, 0x7F, false));
    EXPECT_FALSE(keyEvent(OK, 0x9B, false));
}

}  // namespace
