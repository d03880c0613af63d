// The X11 display. No X11 header here: the system's display chooser includes it.
#pragma once

#include "platform/display.h"

#include <memory>

namespace platform {

// Null when DISPLAY is unset or empty (silently) or when the server does not
// answer or refuses us (after one line on stderr).
std::unique_ptr<Display> openX11Display();

}  // namespace platform
