// The Wayland display. No Wayland header here: the system's display chooser includes it.
#pragma once

#include "platform/display.h"

#include <memory>

namespace platform {

// Null, after one line on stderr, when no compositor answers or it lacks
// what a popup needs.
std::unique_ptr<Display> openWaylandDisplay();

}  // namespace platform
