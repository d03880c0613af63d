#include "platform/display/keysym_keys.h"
#include "platform/display/named_keys.h"

#include <xkbcommon/xkbcommon.h>

namespace platform {
namespace {

// The character a keysym types; 0 for control characters and keys without one.
char32_t printable(std::uint32_t keysym)
{
    const char32_t code = xkb_keysym_to_utf32(keysym);
    if (code < 0x20 || (code >= 0x7f && code < 0xa0))
        return 0;
    return code;
}

}  // namespace

std::optional<DisplayEvent> keysymKeyEvent(std::uint32_t keysym, USHORT shiftFlags)
{
    if (auto named = namedKeyEvent(keysym, shiftFlags))
        return named;
    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (shiftFlags & KC_CTRL)
        return std::nullopt;
    const char32_t character = printable(keysym);
    if (character == 0)
        return std::nullopt;
    return DisplayEvent::keyPress(0, character, shiftFlags);
}

}  // namespace platform
