#include "platform/display/named_keys.h"

namespace platform {
namespace {

struct KeyBinding {
    std::uint32_t keysym;
    USHORT virtualKey;
    char32_t character;
};

// The keysyms' numbers as X11's keysymdef.h and xkbcommon-keysyms.h give them.
constexpr KeyBinding bindings[] = {
    {0xff09, VK_TAB, 0},      // Tab
    {0xff89, VK_TAB, 0},      // KP_Tab
    {0xfe20, VK_BACKTAB, 0},  // ISO_Left_Tab
    {0xff51, VK_LEFT, 0},     // Left
    {0xff96, VK_LEFT, 0},     // KP_Left
    {0xff53, VK_RIGHT, 0},    // Right
    {0xff98, VK_RIGHT, 0},    // KP_Right
    {0xff52, VK_UP, 0},       // Up
    {0xff97, VK_UP, 0},       // KP_Up
    {0xff54, VK_DOWN, 0},     // Down
    {0xff99, VK_DOWN, 0},     // KP_Down
    {0xff0d, VK_NEWLINE, 0},  // Return
    {0xff8d, VK_ENTER, 0},    // KP_Enter
    {0x0020, VK_SPACE, U' '}, // space
    {0xff80, VK_SPACE, U' '}, // KP_Space
    {0xff1b, VK_ESC, 0},      // Escape
};

}  // namespace

std::optional<DisplayEvent> namedKeyEvent(std::uint32_t keysym, USHORT shiftFlags)
{
    for (const KeyBinding& binding : bindings) {
        if (binding.keysym != keysym)
            continue;
        USHORT virtualKey = binding.virtualKey;
        if (virtualKey == VK_TAB && (shiftFlags & KC_SHIFT))
            virtualKey = VK_BACKTAB;
        const USHORT shift = virtualKey == VK_BACKTAB ? USHORT(shiftFlags | KC_SHIFT) : shiftFlags;
        return DisplayEvent::keyPress(virtualKey, binding.character, shift);
    }
    return std::nullopt;
}

}  // namespace platform
