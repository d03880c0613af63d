// X key presses as the window layer's keys (WM_CHAR's flags, virtual key and character).
#pragma once

#include "platform/display.h"

#include <X11/X.h>

#include <optional>

namespace platform::x11 {

// keysym as XkbLookupKeySym gives it for the key's group and level, state
// the event's modifier mask. Nothing for keys a popup does not answer.
std::optional<DisplayEvent> keyEvent(KeySym keysym, unsigned int state);

}  // namespace platform::x11
