#include "platform/wayland/keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform::wayland {
namespace {

struct KeyBinding {
    xkb_keysym_t keysym;
    USHORT virtualKey;
    char32_t character;
};

constexpr KeyBinding bindings[] = {
    {XKB_KEY_Tab, VK_TAB, 0},
    {XKB_KEY_KP_Tab, VK_TAB, 0},
    {XKB_KEY_ISO_Left_Tab, VK_BACKTAB, 0},
    {XKB_KEY_Left, VK_LEFT, 0},
    {XKB_KEY_KP_Left, VK_LEFT, 0},
    {XKB_KEY_Right, VK_RIGHT, 0},
    {XKB_KEY_KP_Right, VK_RIGHT, 0},
    {XKB_KEY_Up, VK_UP, 0},
    {XKB_KEY_KP_Up, VK_UP, 0},
    {XKB_KEY_Down, VK_DOWN, 0},
    {XKB_KEY_KP_Down, VK_DOWN, 0},
    {XKB_KEY_Return, VK_NEWLINE, 0},
    {XKB_KEY_KP_Enter, VK_ENTER, 0},
    {XKB_KEY_space, VK_SPACE, U' '},
    {XKB_KEY_KP_Space, VK_SPACE, U' '},
    {XKB_KEY_Escape, VK_ESC, 0},
};

USHORT shiftFlags(const KeyStroke& stroke)
{
    USHORT flags = 0;
    if (stroke.shift)
        flags |= KC_SHIFT;
    if (stroke.control)
        flags |= KC_CTRL;
    if (stroke.alt)
        flags |= KC_ALT;
    return flags;
}

// The character a keysym types; 0 for control characters and keys without one.
char32_t printable(xkb_keysym_t keysym)
{
    const char32_t code = xkb_keysym_to_utf32(keysym);
    if (code < 0x20 || (code >= 0x7f && code < 0xa0))
        return 0;
    return code;
}

}  // namespace

std::optional<DisplayEvent> keyEvent(const KeyStroke& stroke)
{
    const USHORT flags = shiftFlags(stroke);
    for (const KeyBinding& binding : bindings) {
        if (binding.keysym != stroke.keysym)
            continue;
        // Shift+Tab is the back-tab key; the back-tab key is always shifted.
        USHORT virtualKey = binding.virtualKey;
        if (virtualKey == VK_TAB && (flags & KC_SHIFT))
            virtualKey = VK_BACKTAB;
        const USHORT shift = virtualKey == VK_BACKTAB ? USHORT(flags | KC_SHIFT) : flags;
        return DisplayEvent::keyPress(virtualKey, binding.character, shift);
    }
    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (flags & KC_CTRL)
        return std::nullopt;
    const char32_t character = printable(stroke.keysym);
    if (character == 0)
        return std::nullopt;
    return DisplayEvent::keyPress(0, character, flags);
}

}  // namespace platform::wayland
