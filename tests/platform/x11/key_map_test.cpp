// X keys as the dialog manager's keys: one table of key presses.
// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/x11/x11_key_map.h"

#include <X11/keysym.h>

namespace {

using platform::DisplayEvent;
using platform::KeyCode;
using platform::x11::keyEvent;

struct KeyCase {
    const char* name;
    KeySym keysym;
    unsigned int state;
    KeyCode key;
    char32_t character;
    bool alt;
};

const KeyCase keyCases[] = {
    {"tab", XK_Tab, 0, KeyCode::tab, 0, false},
    {"shift_tab", XK_Tab, ShiftMask, KeyCode::backTab, 0, false},
    {"iso_left_tab", XK_ISO_Left_Tab, ShiftMask, KeyCode::backTab, 0, false},
    {"left", XK_Left, 0, KeyCode::left, 0, false},
    {"keypad_right", XK_KP_Right, 0, KeyCode::right, 0, false},
    {"up", XK_Up, 0, KeyCode::up, 0, false},
    {"down", XK_KP_Down, 0, KeyCode::down, 0, false},
    {"return", XK_Return, 0, KeyCode::enter, 0, false},
    {"keypad_enter", XK_KP_Enter, 0, KeyCode::enter, 0, false},
    {"space", XK_space, 0, KeyCode::space, U' ', false},
    {"escape", XK_Escape, 0, KeyCode::escape, 0, false},
    {"letter", XK_y, 0, KeyCode::character, U'y', false},
    {"capital_letter", XK_Y, ShiftMask, KeyCode::character, U'Y', false},
    {"alt_letter", XK_n, Mod1Mask, KeyCode::character, U'n', true},
    {"alt_with_num_lock", XK_n, Mod1Mask | Mod2Mask, KeyCode::character, U'n', true},
    {"latin1_letter", XK_adiaeresis, 0, KeyCode::character, U'\u00e4', false},
    {"digit", XK_1, 0, KeyCode::character, U'1', false},
    {"unicode_keysym", 0x0100044f, 0, KeyCode::character, U'\u044f', false},
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, GivesTheDialogManagersKey)
{
    const KeyCase& c = GetParam();
    auto event = keyEvent(c.keysym, c.state);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(event->key, c.key);
    if (c.key == KeyCode::character || c.key == KeyCode::space) {
        EXPECT_EQ(event->character, c.character);
    }
    EXPECT_EQ(event->alt, c.alt);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMap, ::testing::ValuesIn(keyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Keys a popup does not answer must not reach the dialog manager as a
// character: a modifier alone, a function key, a Ctrl chord, a control code.
TEST(KeyMapIgnores, KeysThatTypeNoCharacter)
{
    const std::pair<KeySym, unsigned int> ignored[] = {
        {XK_Shift_L, 0}, {XK_Alt_L, Mod1Mask}, {XK_F1, 0}, {XK_Home, 0}, {XK_BackSpace, 0},
        {XK_c, ControlMask}, {XK_y, ControlMask | Mod1Mask}, {0x0100001b, 0}, {0x01000085, 0}, {NoSymbol, 0},
    };
    for (auto [keysym, state] : ignored)
        EXPECT_FALSE(keyEvent(keysym, state).has_value()) << "keysym 0x" << std::hex << keysym;
}

}  // namespace
