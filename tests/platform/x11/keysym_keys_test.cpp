// Keysyms as the window layer's keys, one table run through both graphical
// displays' key mapping: what a layout sends must press the same key on X11
// and on Wayland.
// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/wayland/keys.h"
#include "platform/x11/keys.h"
#include "tests/support/case_name.h"
#include "tests/support/key_fields.h"

#include <X11/keysym.h>

#include <optional>
#include <string>

namespace {

using platform::DisplayEvent;
using testsupport::key;
using testsupport::keyFields;

struct Held {
    bool shift = false;
    bool alt = false;
    bool control = false;
};
constexpr Held none;
constexpr Held shift{true, false, false};
constexpr Held alt{false, true, false};
constexpr Held control{false, false, true};
constexpr Held controlAlt{false, true, true};

struct KeyCase {
    const char* name;
    std::uint32_t keysym;
    Held held;
    std::optional<DisplayEvent> expected;  // none: the key presses nothing
};

const KeyCase keyCases[] = {
    {"tab", XK_Tab, none, key(VK_TAB)},
    {"shift_tab", XK_Tab, shift, key(VK_BACKTAB, 0, KC_SHIFT)},
    {"iso_left_tab", XK_ISO_Left_Tab, shift, key(VK_BACKTAB, 0, KC_SHIFT)},
    {"iso_left_tab_unshifted", XK_ISO_Left_Tab, none, key(VK_BACKTAB, 0, KC_SHIFT)},
    {"left", XK_Left, none, key(VK_LEFT)},
    {"keypad_right", XK_KP_Right, none, key(VK_RIGHT)},
    {"up", XK_Up, none, key(VK_UP)},
    {"keypad_down", XK_KP_Down, none, key(VK_DOWN)},
    {"return", XK_Return, none, key(VK_NEWLINE)},
    {"keypad_enter", XK_KP_Enter, none, key(VK_ENTER)},
    {"space", XK_space, none, key(VK_SPACE, U' ')},
    {"escape", XK_Escape, none, key(VK_ESC)},
    {"ctrl_escape", XK_Escape, control, key(VK_ESC, 0, KC_CTRL)},
    {"letter", XK_y, none, key(0, U'y')},
    {"capital_letter", XK_Y, shift, key(0, U'Y', KC_SHIFT)},
    {"alt_letter", XK_n, alt, key(0, U'n', KC_ALT)},
    {"latin1_letter", XK_adiaeresis, none, key(0, U'\u00e4')},
    {"digit", XK_1, none, key(0, U'1')},
    // Cyrillic, Hebrew, Greek and Arabic layouts send their sets' own
    // keysyms, not Unicode ones.
    {"cyrillic_de", 0x6c4 /* XK_Cyrillic_de */, none, key(0, U'\u0434')},
    {"cyrillic_capital_ya", 0x6f1 /* XK_Cyrillic_YA */, shift, key(0, U'\u042f', KC_SHIFT)},
    {"hebrew_lamed", 0xcec /* XK_hebrew_lamed */, none, key(0, U'\u05dc')},
    {"greek_alpha", 0x7e1 /* XK_Greek_alpha */, none, key(0, U'\u03b1')},
    {"arabic_alef", 0x5c7 /* XK_Arabic_alef */, none, key(0, U'\u0627')},
    {"latin2_letter", 0x1b9 /* XK_scaron */, none, key(0, U'\u0161')},
    {"unicode_keysym", 0x0100044f, none, key(0, U'\u044f')},
    // Keys a popup does not answer reach the dialog manager as nothing: a
    // modifier alone, a function key, a Ctrl chord, a control code.
    {"shift_alone", XK_Shift_L, shift, std::nullopt},
    {"alt_alone", XK_Alt_L, alt, std::nullopt},
    {"function_key", XK_F1, none, std::nullopt},
    {"home", XK_Home, none, std::nullopt},
    {"backspace", XK_BackSpace, none, std::nullopt},
    {"ctrl_letter", XK_c, control, std::nullopt},
    {"ctrl_alt_letter", XK_y, controlAlt, std::nullopt},
    {"ctrl_cyrillic", 0x6c4, control, std::nullopt},
    {"unicode_escape", 0x0100001b, none, std::nullopt},
    {"unicode_c1_control", 0x01000085, none, std::nullopt},
    {"no_symbol", NoSymbol, none, std::nullopt},
};

// The same key as each display receives it.
std::optional<DisplayEvent> onX11(const KeyCase& c)
{
    unsigned int state = 0;
    if (c.held.shift)
        state |= ShiftMask;
    if (c.held.alt)
        state |= Mod1Mask;
    if (c.held.control)
        state |= ControlMask;
    return platform::x11::keyEvent(c.keysym, state);
}

std::optional<DisplayEvent> onWayland(const KeyCase& c)
{
    return platform::wayland::keyEvent({c.keysym, c.held.shift, c.held.alt, c.held.control});
}

void expectKey(const std::optional<DisplayEvent>& event, const KeyCase& c, const char* display)
{
    SCOPED_TRACE(display);
    if (!c.expected) {
        EXPECT_FALSE(event.has_value());
        return;
    }
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(keyFields(*event), keyFields(*c.expected));
}

class DisplayKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DisplayKeys, PressTheSameKeyOnBothDisplays)
{
    const KeyCase& c = GetParam();
    expectKey(onX11(c), c, "X11");
    expectKey(onWayland(c), c, "Wayland");
}

INSTANTIATE_TEST_SUITE_P(Keys, DisplayKeys, ::testing::ValuesIn(keyCases), testsupport::caseName);

}  // namespace
