// A keysym as the window layer's key (WM_CHAR's flags, virtual key and
// character): X11 and XKB number keysyms alike, so both graphical displays
// map their keys here. The character a keysym types comes from the display,
// which asks xkbcommon (xkb_keysym_to_utf32, for every keysym set: Latin-1,
// Cyrillic, Hebrew, Unicode and the rest); this file needs no toolkit.
#pragma once

#include "platform/display.h"

#include <cstdint>
#include <optional>

namespace platform {

// typed is the character the keysym types (0 for none); shiftFlags are the
// KC_SHIFT, KC_CTRL and KC_ALT held. Nothing for keys a popup does not
// answer: modifiers alone, function keys, Ctrl chords, control characters.
std::optional<DisplayEvent> keysymKeyEvent(std::uint32_t keysym, char32_t typed, USHORT shiftFlags);

}  // namespace platform
