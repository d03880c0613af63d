#include "platform/x11/keys.h"
#include "platform/display/keysym_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace platform::x11 {
namespace {

// The modifiers WM_CHAR reports, by the X modifier that holds them.
constexpr std::pair<unsigned int, USHORT> modifiers[] = {
    {ShiftMask, KC_SHIFT},
    {ControlMask, KC_CTRL},
    {Mod1Mask, KC_ALT},
};

USHORT shiftFlags(unsigned int state)
{
    USHORT flags = 0;
    for (const auto& [mask, flag] : modifiers)
        if (state & mask)
            flags |= flag;
    return flags;
}

}  // namespace

std::optional<DisplayEvent> keyEvent(KeySym keysym, unsigned int state)
{
    const auto code = static_cast<std::uint32_t>(keysym);
    return keysymKeyEvent(code, xkb_keysym_to_utf32(code), shiftFlags(state));
}

}  // namespace platform::x11
