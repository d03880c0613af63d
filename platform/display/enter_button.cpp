/*
 * Finds Enter's button in one pass over the controls: a usable focused button ends the search, a
 * usable default one is only remembered.
 */
#include "platform/display/enter_button.h"

namespace platform {
namespace {

// As the dialog manager presses it: shown and not disabled.
bool usablePushButton(const WindowState& control)
{
    return control.kind == WindowKind::pushButton && control.visible && !(control.style & WS_DISABLED);
}

}  // namespace

HWND buttonEnterPresses(const std::vector<const WindowState*>& controls)
{
    HWND byStyle = NULLHANDLE;
    for (const WindowState* control : controls) {
        if (!usablePushButton(*control))
            continue;
        if (control->focused)
            return control->handle;
        // No return yet, since a focused button may still follow; of several defaults the first is
        // kept.
        if ((control->style & BS_DEFAULT) && byStyle == NULLHANDLE)
            byStyle = control->handle;
    }
    return byStyle;
}

}  // namespace platform
