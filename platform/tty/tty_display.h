// The terminal display: the popup drawn with ncursesw on the controlling terminal.
#pragma once

#include "platform/display.h"

#include <memory>

namespace platform {

// Null when the process has no controlling terminal or its TERM cannot
// address the screen; says nothing on stderr (the chooser does).
std::unique_ptr<Display> openTerminalDisplay();

}  // namespace platform
