// X keys as the window layer's keys: one table of key presses.
// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/x11/keys.h"
#include "tests/support/key_fields.h"
#include "tests/support/case_name.h"

#include <X11/keysym.h>

namespace {

using platform::DisplayEvent;
using platform::x11::keyEvent;
using testsupport::key;
using testsupport::keyFields;

struct KeyCase {
    const char* name;
    KeySym keysym;
    unsigned int state;
    DisplayEvent expected;
};

const KeyCase keyCases[] = {
    {"tab", XK_Tab, 0, key(VK_TAB)},
    {"shift_tab", XK_Tab, ShiftMask, key(VK_BACKTAB, 0, KC_SHIFT)},
    {"iso_left_tab", XK_ISO_Left_Tab, ShiftMask, key(VK_BACKTAB, 0, KC_SHIFT)},
    {"iso_left_tab_unshifted", XK_ISO_Left_Tab, 0, key(VK_BACKTAB, 0, KC_SHIFT)},
    {"left", XK_Left, 0, key(VK_LEFT)},
    {"keypad_right", XK_KP_Right, 0, key(VK_RIGHT)},
    {"up", XK_Up, 0, key(VK_UP)},
    {"down", XK_KP_Down, 0, key(VK_DOWN)},
    {"return", XK_Return, 0, key(VK_NEWLINE)},
    {"keypad_enter", XK_KP_Enter, 0, key(VK_ENTER)},
    {"space", XK_space, 0, key(VK_SPACE, U' ')},
    {"escape", XK_Escape, 0, key(VK_ESC)},
    {"ctrl_escape", XK_Escape, ControlMask, key(VK_ESC, 0, KC_CTRL)},
    {"letter", XK_y, 0, key(0, U'y')},
    {"capital_letter", XK_Y, ShiftMask, key(0, U'Y', KC_SHIFT)},
    {"alt_letter", XK_n, Mod1Mask, key(0, U'n', KC_ALT)},
    {"alt_with_num_lock", XK_n, Mod1Mask | Mod2Mask, key(0, U'n', KC_ALT)},
    {"latin1_letter", XK_adiaeresis, 0, key(0, U'\u00e4')},
    {"digit", XK_1, 0, key(0, U'1')},
    {"unicode_keysym", 0x0100044f, 0, key(0, U'\u044f')},
};

class X11Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(X11Keys, GiveTheWindowLayersKey)
{
    const KeyCase& c = GetParam();
    auto event = keyEvent(c.keysym, c.state);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(keyFields(*event), keyFields(c.expected));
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
