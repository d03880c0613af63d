#include "platform/x11/keys.h"

#include <X11/keysym.h>

namespace platform::x11 {
namespace {

struct KeyBinding {
    KeySym keysym;
    USHORT virtualKey;
    char32_t character;
};

constexpr KeyBinding bindings[] = {
    {XK_Tab, VK_TAB, 0},
    {XK_KP_Tab, VK_TAB, 0},
    {XK_ISO_Left_Tab, VK_BACKTAB, 0},
    {XK_Left, VK_LEFT, 0},
    {XK_KP_Left, VK_LEFT, 0},
    {XK_Right, VK_RIGHT, 0},
    {XK_KP_Right, VK_RIGHT, 0},
    {XK_Up, VK_UP, 0},
    {XK_KP_Up, VK_UP, 0},
    {XK_Down, VK_DOWN, 0},
    {XK_KP_Down, VK_DOWN, 0},
    {XK_Return, VK_NEWLINE, 0},
    {XK_KP_Enter, VK_ENTER, 0},
    {XK_space, VK_SPACE, U' '},
    {XK_KP_Space, VK_SPACE, U' '},
    {XK_Escape, VK_ESC, 0},
};

USHORT shiftFlags(unsigned int state)
{
    USHORT flags = 0;
    if (state & ShiftMask)
        flags |= KC_SHIFT;
    if (state & ControlMask)
        flags |= KC_CTRL;
    if (state & Mod1Mask)
        flags |= KC_ALT;
    return flags;
}

}  // namespace

char32_t keysymCharacter(KeySym keysym)
{
    // Latin-1 keysyms are their code points; newer keysyms carry the code
    // point with 0x01000000 set. Other legacy sets do not name mnemonics.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<char32_t>(keysym);
    if ((keysym & 0xff000000) == 0x01000000) {
        auto code = static_cast<char32_t>(keysym & 0x00ffffff);
        if (code >= 0x20 && code <= 0x10ffff && !(code >= 0x7f && code < 0xa0))
            return code;
    }
    return 0;
}

std::optional<DisplayEvent> keyEvent(KeySym keysym, unsigned int state)
{
    const USHORT flags = shiftFlags(state);
    for (const KeyBinding& binding : bindings) {
        if (binding.keysym != keysym)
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
    const char32_t character = keysymCharacter(keysym);
    if (character == 0)
        return std::nullopt;
    return DisplayEvent::keyPress(0, character, flags);
}

}  // namespace platform::x11
