/*
 * Ties a window to a C++ object in two stages. While WinLoadDlg runs, messages find the object
 * through the framework's dialog under construction; afterwards the window's user word holds it
 * and the subclassed procedure reads it there. Both paths end in dispatchMessage, which picks a
 * handler from the virtual routing table and falls back on the default processing. Running the
 * dialog destroys its window, so each load serves one execute.
 */
#include "dialog/modal_dialog.h"

#include "dialog/dialog_framework.h"
#include "platform/pmwin.h"

ModalDialog::ModalDialog(HWND parent, HWND owner, HMODULE module, ULONG dialogId, PVOID createParams)
{
    load(parent, owner, module, dialogId, createParams);
}

ModalDialog::~ModalDialog()
{
    // Null after execute or a failed load, so no window is destroyed twice. The derived part is
    // already gone here, so messages sent by the destruction are routed through this class's own
    // table.
    if (dialogWindow != NULLHANDLE) {
        WinDestroyWindow(dialogWindow);
        dialogWindow = NULLHANDLE;
    }
}

void ModalDialog::load(HWND parent, HWND owner, HMODULE module, ULONG dialogId, PVOID createParams)
{
    setDialogUnderConstruction(this);
    dialogWindow = NULLHANDLE;
    // The set-up (WM_INITDLG) runs inside this call, through dialogProcedure.
    dialogWindow = WinLoadDlg(parent, owner, &ModalDialog::dialogProcedure, module, dialogId, createParams);
    if (dialogWindow != NULLHANDLE) {
        // The user word is filled before the procedure changes, since objectWindowProcedure passes
        // a message to WinDefDlgProc when it finds no object there.
        WinSetWindowPtr(dialogWindow, QWL_USER, this);
        // The dialog procedure it replaces is not needed again.
        WinSubclassWindow(dialogWindow, &ModalDialog::objectWindowProcedure);
    }
    // Reset after a failed load too; otherwise dialogProcedure would go on routing messages to
    // this object, even after its destruction.
    setDialogUnderConstruction(nullptr);
}

std::span<const ModalDialog::RoutingRow> ModalDialog::routingTable() const
{
    static const RoutingRow rows[] = {
        {WM_INITDLG, &ModalDialog::onInitDialog},
        {WM_CONTROL, &ModalDialog::onControl},
        {WM_COMMAND, &ModalDialog::onCommand},
    };
    return rows;
}

MRESULT ModalDialog::dispatchMessage(HWND window, ULONG message, MPARAM param1, MPARAM param2)
{
    DialogMessage record{window, message, false, param1, param2, nullptr};
    const RoutingRow* found = nullptr;
    for (const RoutingRow& row : routingTable()) {
        if (row.message == message) {
            found = &row;
            break;
        }
    }
    if (found != nullptr) {
        (this->*found->operation)(record);
        // A handler that leaves the record unhandled still gets the default answer, which replaces
        // any result it set: the empty onControl relies on this. onCommand calls the default
        // processing itself, and the flag set there prevents a second call.
        if (!record.handled) defaultProcessing(record);
    } else {
        defaultProcessing(record);
    }
    return record.result;
}

void ModalDialog::defaultProcessing(DialogMessage& message)
{
    message.result = WinDefDlgProc(message.window, message.message, message.param1, message.param2);
    message.handled = true;
}

ULONG ModalDialog::execute()
{
    const ULONG result = WinProcessDlg(dialogWindow);
    WinDestroyWindow(dialogWindow);
    dialogWindow = NULLHANDLE;
    return result;
}

void ModalDialog::queryDialogWindow(HWND& window) const
{
    window = dialogWindow;
}

void ModalDialog::centreOnParent(HWND window)
{
    const HWND parent = WinQueryWindow(window, QW_PARENT);
    SWP parentPos{};
    SWP windowPos{};
    WinQueryWindowPos(parent, &parentPos);
    WinQueryWindowPos(window, &windowPos);
    // Each half by itself, remainders dropped: 1024 and 301 give 512 - 150.
    const LONG halfParentWidth = parentPos.cx / 2;
    const LONG halfParentHeight = parentPos.cy / 2;
    const LONG halfWidth = windowPos.cx / 2;
    const LONG halfHeight = windowPos.cy / 2;
    // Each axis is decided by itself, and a window whose half is not smaller than the parent's
    // keeps its coordinate: a width of 1100 in 1024 compares 512 with 550, so x stays.
    const LONG x = halfParentWidth > halfWidth ? halfParentWidth - halfWidth : windowPos.x;
    const LONG y = halfParentHeight > halfHeight ? halfParentHeight - halfHeight : windowPos.y;
    WinSetWindowPos(window, windowPos.hwndInsertBehind, x, y, windowPos.cx, windowPos.cy,
                    windowPos.fl | SWP_ACTIVATE);
}

void ModalDialog::onInitDialog(DialogMessage& message)
{
    centreOnParent(message.window);
    message.handled = true;
    message.result = MRFROMLONG(TRUE);
}

void ModalDialog::onControl(DialogMessage&) {}

void ModalDialog::onCommand(DialogMessage& message)
{
    defaultProcessing(message);
}

MRESULT ModalDialog::dialogProcedure(HWND window, ULONG message, MPARAM param1, MPARAM param2)
{
    if (ModalDialog* dialog = dialogUnderConstruction()) return dialog->dispatchMessage(window, message, param1, param2);
    return WinDefDlgProc(window, message, param1, param2);
}

MRESULT ModalDialog::objectWindowProcedure(HWND window, ULONG message, MPARAM param1, MPARAM param2)
{
    if (auto* dialog = static_cast<ModalDialog*>(WinQueryWindowPtr(window, QWL_USER)))
        return dialog->dispatchMessage(window, message, param1, param2);
    return WinDefDlgProc(window, message, param1, param2);
}
