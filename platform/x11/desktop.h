// The rectangle that stands for the desktop: the monitor under the pointer.
#pragma once

#include "platform/display.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

// In the root window's coordinates turned upside down (origin lower left).
Rect desktopRectangle(Connection& connection);

}  // namespace platform::x11
