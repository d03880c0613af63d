// Making a dialog from its template in two steps, as the template parser
// allows: parse into plain fields, then create the windows.
#include "platform/pmwin/dialog_loader.h"

#include "platform/pmwin.h"
#include "platform/pmwin/dialog_template.h"
#include "platform/pmwin/window_layer.h"

#include <vector>

namespace platform {
namespace {

LONG scale(SHORT value, LONG numerator, LONG denominator)
{
    const std::int64_t product = std::int64_t(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<LONG>(rounded);
}

MRESULT defaultDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::optional<WindowKind> controlKind(const DialogItem& item)
{
    if (!item.className.empty())
        return std::nullopt;  // only the predefined classes exist here
    switch (item.classIndex()) {
    case WC_BUTTON_INDEX:
        return WindowKind::pushButton;
    case WC_STATIC_INDEX:
        return WindowKind::staticText;
    default:
        return std::nullopt;
    }
}

// Creates an item's children under parent; false when one cannot be made.
bool createControls(const DialogItem& item, HWND parent, HWND dialog, const FontMetrics& metrics)
{
    for (const DialogItem& child : item.children) {
        auto kind = controlKind(child);
        if (!kind)
            return false;
        Window control;
        control.kind = *kind;
        control.parent = parent;
        control.owner = dialog;
        control.id = child.id;
        control.style = child.flStyle;
        control.text = child.text;
        control.rect = dialogUnitsToDevice(child.x, child.y, child.cx, child.cy, metrics);
        control.procedure = *kind == WindowKind::pushButton ? &pushButtonProcedure : &staticTextProcedure;
        Window* made = addWindow(std::move(control));
        if (!made || !createControls(child, made->handle, dialog, metrics))
            return false;
    }
    return true;
}

// Removes a half-made dialog without sending it any message.
void discard(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return;
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        discard(child);
    removeWindow(hwnd);
}

HWND firstTabStop(HWND dialog)
{
    Window* frame = findWindow(dialog);
    if (!frame)
        return NULLHANDLE;
    for (HWND child : frame->children)
        if (Window* control = findWindow(child); control && (control->style & WS_TABSTOP) && isVisible(*control))
            return child;
    return NULLHANDLE;
}

// The control that the template names for the first focus (items count
// from the frame as 0), else the first visible tab stop.
HWND initialFocus(HWND dialog, const DialogTemplate& parsed)
{
    Window* frame = findWindow(dialog);
    if (frame && parsed.focusItem() && *parsed.focusItem() >= 1 && *parsed.focusItem() <= frame->children.size())
        return frame->children[*parsed.focusItem() - 1u];
    return firstTabStop(dialog);
}

}  // namespace

Rect dialogUnitsToDevice(SHORT x, SHORT y, SHORT cx, SHORT cy, const FontMetrics& metrics)
{
    return {scale(x, metrics.averageCharWidth, 4), scale(y, metrics.charHeight, 8),
            scale(cx, metrics.averageCharWidth, 4), scale(cy, metrics.charHeight, 8)};
}

HWND loadDialogFromTemplate(std::span<const std::uint8_t> bytes, HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                            PVOID pCreateParams)
{
    Display* display = currentDisplay();
    if (!display)
        return NULLHANDLE;
    std::optional<DialogTemplate> parsed = parseDialogTemplate(bytes);
    if (!parsed || !parsed->frame.className.empty() || (parsed->frame.classIndex() != 0 && parsed->frame.classIndex() != WC_FRAME_INDEX))
        return NULLHANDLE;
    if (hwndParent != HWND_DESKTOP && !findWindow(hwndParent))
        return NULLHANDLE;
    const FontMetrics metrics = display->systemFontMetrics();
    const DialogItem& item = parsed->frame;

    // Created hidden: nothing is seen before WM_INITDLG has set the texts.
    Window frame;
    frame.kind = WindowKind::frame;
    frame.parent = hwndParent;
    frame.owner = hwndOwner == HWND_DESKTOP ? NULLHANDLE : hwndOwner;
    frame.id = item.id;
    frame.style = item.flStyle & ~WS_VISIBLE;
    frame.text = item.text;
    frame.rect = dialogUnitsToDevice(item.x, item.y, item.cx, item.cy, metrics);
    frame.procedure = pfnDlgProc ? pfnDlgProc : &defaultDialogProcedure;
    Window* made = addWindow(std::move(frame));
    if (!made)
        return NULLHANDLE;
    const HWND dialog = made->handle;
    if (!createControls(item, dialog, dialog, metrics)) {
        discard(dialog);
        return NULLHANDLE;
    }

    const HWND focus = initialFocus(dialog, *parsed);
    const MRESULT focusSet = WinSendMsg(dialog, WM_INITDLG, MPFROMLONG(focus), pCreateParams);
    if (!findWindow(dialog))
        return NULLHANDLE;  // destroyed by its own WM_INITDLG
    // FALSE: the procedure has not placed the focus; the dialog does.
    if (LONGFROMMR(focusSet) == FALSE && focus)
        WinSetFocus(HWND_DESKTOP, focus);
    if (item.flStyle & WS_VISIBLE)
        WinShowWindow(dialog, TRUE);
    return dialog;
}

}  // namespace platform
