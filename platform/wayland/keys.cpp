#include "platform/wayland/keys.h"
#include "platform/display/named_keys.h"

namespace platform::wayland {
namespace {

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
    if (auto named = namedKeyEvent(stroke.keysym, flags))
        return named;
    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (flags & KC_CTRL)
        return std::nullopt;
    const char32_t character = printable(stroke.keysym);
    if (character == 0)
        return std::nullopt;
    return DisplayEvent::keyPress(0, character, flags);
}

DisplayEvent::KeyStroke strokeOf(const KeyStroke& stroke)
{
    return DisplayEvent::KeyStroke{stroke.keysym, stroke.keycode, stroke.modifiers, stroke.timeMs, stroke.released};
}

}  // namespace platform::wayland
