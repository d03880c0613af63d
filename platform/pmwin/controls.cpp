// The predefined control classes: push button and static text. Both draw
// nothing themselves (the display shows the table); keys they do not use
// go up to the dialog, whose dialog manager acts on them.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"

namespace platform {
namespace {

MRESULT passToDialog(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* window = findWindow(hwnd);
    Window* frame = window ? frameOf(*window) : nullptr;
    if (!frame || frame->handle == hwnd)
        return nullptr;
    return WinSendMsg(frame->handle, msg, mp1, mp2);
}

void setPressed(HWND hwnd, bool pressed)
{
    Window* window = findWindow(hwnd);
    if (window && window->pressed != pressed) {
        window->pressed = pressed;
        pushWindow(*window);
    }
}

}  // namespace

bool pressPushButton(HWND button, bool byPointer)
{
    Window* window = findWindow(button);
    if (!window || window->kind != WindowKind::pushButton || !WinIsWindowVisible(button) ||
        (window->style & WS_DISABLED))
        return false;
    HWND target = window->owner ? window->owner : window->parent;
    // The receiver may end the dialog and destroy this button.
    WinSendMsg(target, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(window->id)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer ? 1 : 0));
    return true;
}

MRESULT pushButtonProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON1DOWN:
        if (!WinIsWindowVisible(hwnd))
            return nullptr;
        setPressed(hwnd, true);
        WinSetFocus(HWND_DESKTOP, hwnd);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
        // param1: the window under the pointer at the release. A press
        // counts only when the pointer is released over the same button.
        Window* window = findWindow(hwnd);
        if (!window || !window->pressed)
            return nullptr;
        setPressed(hwnd, false);
        if (static_cast<HWND>(LONGFROMMP(mp1)) == hwnd)
            pressPushButton(hwnd, true);
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR:
        return passToDialog(hwnd, msg, mp1, mp2);
    default:
        return nullptr;
    }
}

MRESULT staticTextProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CHAR)
        return passToDialog(hwnd, msg, mp1, mp2);
    return nullptr;
}

}  // namespace platform
