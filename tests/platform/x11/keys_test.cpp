// X keys as the window layer's keys: one table of key presses.
// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/x11/keys.h"
#include "tests/support/case_name.h"

#include <X11/keysym.h>

namespace {

using platform::DisplayEvent;
using platform::x11::keyEvent;

struct KeyCase {
    const char* name;
    KeySym keysym;
    unsigned int state;
    USHORT flags;  // as WM_CHAR carries them
    USHORT virtualKey;
    char32_t character;
};

constexpr USHORT virtualKey = KC_VIRTUALKEY;
constexpr USHORT typed = KC_CHAR;

const KeyCase keyCases[] = {
    {"tab", XK_Tab, 0, virtualKey, VK_TAB, 0},
    {"shift_tab", XK_Tab, ShiftMask, virtualKey | KC_SHIFT, VK_BACKTAB, 0},
    {"iso_left_tab", XK_ISO_Left_Tab, ShiftMask, virtualKey | KC_SHIFT, VK_BACKTAB, 0},
    {"iso_left_tab_unshifted", XK_ISO_Left_Tab, 0, virtualKey | KC_SHIFT, VK_BACKTAB, 0},
    {"left", XK_Left, 0, virtualKey, VK_LEFT, 0},
    {"keypad_right", XK_KP_Right, 0, virtualKey, VK_RIGHT, 0},
    {"up", XK_Up, 0, virtualKey, VK_UP, 0},
    {"down", XK_KP_Down, 0, virtualKey, VK_DOWN, 0},
    {"return", XK_Return, 0, virtualKey, VK_NEWLINE, 0},
    {"keypad_enter", XK_KP_Enter, 0, virtualKey, VK_ENTER, 0},
    {"space", XK_space, 0, virtualKey | typed, VK_SPACE, U' '},
    {"escape", XK_Escape, 0, virtualKey, VK_ESC, 0},
    {"ctrl_escape", XK_Escape, ControlMask, virtualKey | KC_CTRL, VK_ESC, 0},
    {"letter", XK_y, 0, typed, 0, U'y'},
    {"capital_letter", XK_Y, ShiftMask, typed | KC_SHIFT, 0, U'Y'},
    {"alt_letter", XK_n, Mod1Mask, typed | KC_ALT, 0, U'n'},
    {"alt_with_num_lock", XK_n, Mod1Mask | Mod2Mask, typed | KC_ALT, 0, U'n'},
    {"latin1_letter", XK_adiaeresis, 0, typed, 0, U'\u00e4'},
    {"digit", XK_1, 0, typed, 0, U'1'},
    {"unicode_keysym", 0x0100044f, 0, typed, 0, U'\u044f'},
};

class X11Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(X11Keys, GiveTheWindowLayersKey)
{
    const KeyCase& c = GetParam();
    auto event = keyEvent(c.keysym, c.state);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(event->keyFlags, c.flags);
    EXPECT_EQ(event->virtualKey, c.virtualKey);
    EXPECT_EQ(event->character, c.character);
}

INSTANTIATE_TEST_SUITE_P(Keys, X11Keys, ::testing::ValuesIn(keyCases), testsupport::caseName);

// Keys a popup does not answer must not reach the dialog manager as a
// character: a modifier alone, a function key, a Ctrl chord, a control code.
TEST(X11KeysIgnore, KeysThatTypeNoCharacter)
{
    const std::pair<KeySym, unsigned int> ignored[] = {
        {XK_Shift_L, 0}, {XK_Alt_L, Mod1Mask}, {XK_F1, 0}, {XK_Home, 0}, {XK_BackSpace, 0},
        {XK_c, ControlMask}, {XK_y, ControlMask | Mod1Mask}, {0x0100001b, 0}, {0x01000085, 0}, {NoSymbol, 0},
    };
    for (auto [keysym, state] : ignored)
        EXPECT_FALSE(keyEvent(keysym, state).has_value()) << "keysym 0x" << std::hex << keysym;
}

}  // namespace
