// X key presses as the window layer's keys (WM_CHAR's flags, virtual key and character).
#pragma once

#include "platform/display.h"

#include <X11/X.h>

#include <optional>

namespace platform::x11 {

// keysym as XLookupString gives it (Shift and Caps Lock applied), state the
// event's modifier mask. Nothing for keys a popup does not answer.
std::optional<DisplayEvent> keyEvent(KeySym keysym, unsigned int state);

// The character a keysym types, 0 when it types none.
char32_t keysymCharacter(KeySym keysym);

}  // namespace platform::x11
