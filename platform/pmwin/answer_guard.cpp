// A popup cannot be answered by accident: it takes the keyboard focus when
// it opens, so keys typed for another window a moment before would press
// its buttons (a letter its mnemonic, Enter the default). For a short while
// after the dialog is shown only Esc and closing it count.
#include "platform/pmwin/window_layer.h"

namespace platform {

bool answerHeldBack(const Window& dialog, const DisplayEvent& event)
{
    Display* display = currentDisplay();
    if (!display || !dialog.shownAtMs || display->nowMs() >= *dialog.shownAtMs + answerGuardMs)
        return false;
    switch (event.kind) {
    case DisplayEvent::Kind::key:
        return !((event.keyFlags & KC_VIRTUALKEY) && event.virtualKey == VK_ESC);
    case DisplayEvent::Kind::pointerPress:
        return true;
    default:
        return false;
    }
}

}  // namespace platform
