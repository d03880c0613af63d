// Drawing one frame and its controls with curses, from the laid-out cells.
#pragma once

#include "platform/tty/layout.h"

#include <vector>

namespace platform::tty {

struct DrawStyle {
    bool utf8 = false;
    bool underline = true;  // false: the mnemonic shows in bold
};

void drawFrame(const WindowState& frame, const std::vector<const WindowState*>& children,
               const FrameLayout& layout, const DrawStyle& style);

}  // namespace platform::tty
