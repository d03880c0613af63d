/*
 * Translates a KeyStroke in two ways: into a DisplayEvent the popup can act on, and into the raw
 * stroke for assistive technology.
 */
#include "platform/wayland/keys.h"
#include "platform/display/keysym_keys.h"

#include <xkbcommon/xkbcommon.h>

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

}  // namespace

std::optional<DisplayEvent> keyEvent(const KeyStroke& stroke)
{
    return keysymKeyEvent(stroke.keysym, xkb_keysym_to_utf32(stroke.keysym), shiftFlags(stroke));
}

DisplayEvent::KeyStroke strokeOf(const KeyStroke& stroke)
{
    // Filled by position, so the order must match the fields of DisplayEvent::KeyStroke.
    return DisplayEvent::KeyStroke{stroke.keysym, stroke.keycode, stroke.modifiers, stroke.timeMs, stroke.released};
}

}  // namespace platform::wayland
