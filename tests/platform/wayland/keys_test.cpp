// XKB key strokes as the window layer's keys: one table of strokes.
#include <gtest/gtest.h>

#include "platform/wayland/keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

namespace {

using platform::DisplayEvent;
using platform::wayland::KeyStroke;
using platform::wayland::keyEvent;

// Feeds XKB strokes to keyEvent and checks the window layer event that comes back. The rows of
// strokeCases run through one parameterized test, which compares kind, flags, virtual key and
// character. A second test passes strokes that must yield an empty optional. Both build most of
// their strokes with the small helpers below, which fix the modifier states.
struct StrokeCase {
    const char* name;
    KeyStroke stroke;
    USHORT flags;  // as WM_CHAR carries them
    USHORT virtualKey;
    char32_t character;
};

// Flag bits that tell which part of the event is filled in: the virtual key, the character, or
// both, as for space.
constexpr USHORT virtualKey = KC_VIRTUALKEY;
constexpr USHORT typed = KC_CHAR;
// KeyStroke takes the keysym, then Shift, Alt and Ctrl; a change in that order would silently swap
// the modifiers here.
constexpr KeyStroke plain(xkb_keysym_t keysym) { return {keysym, false, false, false}; }
constexpr KeyStroke shifted(xkb_keysym_t keysym) { return {keysym, true, false, false}; }
constexpr KeyStroke withAlt(xkb_keysym_t keysym) { return {keysym, false, true, false}; }
constexpr KeyStroke withCtrl(xkb_keysym_t keysym) { return {keysym, false, false, true}; }

// Shift turns Tab into VK_BACKTAB, yet its flag stays set. Return and keypad Enter give different
// virtual keys. In the Unicode row, 0x01000627 less the 0x01000000 offset leaves U+0627.
const StrokeCase strokeCases[] = {
    {"tab", plain(XKB_KEY_Tab), virtualKey, VK_TAB, 0},
    {"shift_tab", shifted(XKB_KEY_Tab), virtualKey | KC_SHIFT, VK_BACKTAB, 0},
    {"iso_left_tab", shifted(XKB_KEY_ISO_Left_Tab), virtualKey | KC_SHIFT, VK_BACKTAB, 0},
    {"keypad_left", plain(XKB_KEY_KP_Left), virtualKey, VK_LEFT, 0},
    {"down", plain(XKB_KEY_Down), virtualKey, VK_DOWN, 0},
    {"return", plain(XKB_KEY_Return), virtualKey, VK_NEWLINE, 0},
    {"keypad_enter", plain(XKB_KEY_KP_Enter), virtualKey, VK_ENTER, 0},
    {"space", plain(XKB_KEY_space), virtualKey | typed, VK_SPACE, U' '},
    {"ctrl_escape", withCtrl(XKB_KEY_Escape), virtualKey | KC_CTRL, VK_ESC, 0},
    {"letter", plain(XKB_KEY_y), typed, 0, U'y'},
    {"capital_letter", shifted(XKB_KEY_Y), typed | KC_SHIFT, 0, U'Y'},
    {"alt_letter", withAlt(XKB_KEY_n), typed | KC_ALT, 0, U'n'},
    {"latin1_letter", plain(XKB_KEY_adiaeresis), typed, 0, U'\u00e4'},
    // A Hebrew or Cyrillic layout sends these sets' own keysyms, not Unicode ones.
    {"hebrew_keysym", plain(XKB_KEY_hebrew_lamed), typed, 0, U'\u05dc'},
    {"cyrillic_keysym", plain(XKB_KEY_Cyrillic_ya), typed, 0, U'\u044f'},
    {"unicode_keysym", plain(0x01000627), typed, 0, U'\u0627'},
};

class WaylandKeys : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(WaylandKeys, GiveTheWindowLayersKey)
{
    const StrokeCase& c = GetParam();
    auto event = keyEvent(c.stroke);
    // An empty optional must end the test here, since the lines below dereference it.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(event->keyFlags, c.flags);
    EXPECT_EQ(event->virtualKey, c.virtualKey);
    EXPECT_EQ(event->character, c.character);
}

INSTANTIATE_TEST_SUITE_P(Strokes, WaylandKeys, ::testing::ValuesIn(strokeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Keys a popup does not answer must not reach the dialog manager as a
// character: a modifier alone, a function key, a Ctrl chord, a control code.
TEST(WaylandKeysIgnore, KeysThatTypeNoCharacter)
{
    // Ctrl held with Alt is ignored too, though Alt alone types a letter. The two raw numbers are
    // Unicode keysyms for the control codes U+001B and U+0085.
    const KeyStroke ignored[] = {
        plain(XKB_KEY_Shift_L), withAlt(XKB_KEY_Alt_L), plain(XKB_KEY_F1), plain(XKB_KEY_Home),
        plain(XKB_KEY_BackSpace), withCtrl(XKB_KEY_c), {XKB_KEY_y, false, true, true}, plain(0x0100001b),
        plain(0x01000085), plain(XKB_KEY_NoSymbol),
    };
    for (const KeyStroke& stroke : ignored)
        EXPECT_FALSE(keyEvent(stroke).has_value()) << "keysym 0x" << std::hex << stroke.keysym;
}

}  // namespace
