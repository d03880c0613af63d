#include "platform/display/keysym_keys.h"
#include "platform/display/named_keys.h"

namespace platform {
namespace {

// The character typed; 0 for control characters and keys without one.
char32_t printable(char32_t code)
{
    if (code < 0x20 || (code >= 0x7f && code < 0xa0))
        return 0;
    return code;
}

}  // namespace

std::optional<DisplayEvent> keysymKeyEvent(std::uint32_t keysym, char32_t typed, USHORT shiftFlags)
{
    if (auto named = namedKeyEvent(keysym, shiftFlags))
        return named;
    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (shiftFlags & KC_CTRL)
        return std::nullopt;
    const char32_t character = printable(typed);
    if (character == 0)
        return std::nullopt;
    return DisplayEvent::keyPress(0, character, shiftFlags);
}

}  // namespace platform
