// The push button Enter presses, which every display and the accessibility
// bridge mark as the default: the focused push button, else the one the
// template made the default (BS_DEFAULT). The mark follows the focus; the
// style bit stays where the template put it.
#pragma once

#include "platform/display.h"

#include <vector>

namespace platform {

// Among a frame's controls; NULLHANDLE when Enter presses none (no usable
// push button has the focus and the default one is hidden or disabled).
HWND buttonEnterPresses(const std::vector<const WindowState*>& controls);

}  // namespace platform
