// The framework's modal dialog: loads a dialog template so that every message
// of the window, from the first one sent during the load, reaches the object;
// routes messages through the class's table; runs the dialog modally.
#pragma once

#include "dialog/dialog_message.h"
#include "dialog/heap/heap_object.h"
#include "platform/os2def.h"

#include <cstddef>
#include <span>

class ModalDialog : public HeapObject {
public:
    // Loads the template; returns with the dialog loaded and set up, or with
    // no window when the load failed (reported by nothing but the window).
    ModalDialog(HWND parent, HWND owner, HMODULE module, ULONG dialogId, PVOID createParams);
    // Destroys a window that is still left.
    virtual ~ModalDialog();

    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Routes one message of the dialog window through the class's table.
    virtual MRESULT dispatchMessage(HWND window, ULONG message, MPARAM param1, MPARAM param2);
    // WinDefDlgProc answers the message.
    virtual void defaultProcessing(DialogMessage& message);

    // Runs the dialog modally, then destroys its window. Returns the value the
    // dialog was dismissed with, or WinProcessDlg's error value without a window.
    virtual ULONG execute();
    virtual void queryDialogWindow(HWND& window) const;
    // Places the window in the middle of its parent and activates it.
    virtual void centreOnParent(HWND window);

    virtual void onInitDialog(DialogMessage& message);
    virtual void onControl(DialogMessage& message);
    virtual void onCommand(DialogMessage& message);

    // The two window procedures of a dialog window: during the load, and
    // after it (through the window's user word).
    static MRESULT dialogProcedure(HWND window, ULONG message, MPARAM param1, MPARAM param2);
    static MRESULT objectWindowProcedure(HWND window, ULONG message, MPARAM param1, MPARAM param2);

protected:
    using Operation = void (ModalDialog::*)(DialogMessage&);
    struct RoutingRow {
        ULONG message;
        Operation operation;
    };

    // For a derived class that must be complete before its template loads:
    // it calls load() at the end of its own constructor.
    ModalDialog() = default;
    void load(HWND parent, HWND owner, HMODULE module, ULONG dialogId, PVOID createParams);

    // The class's own table, complete in itself: the lookup never continues
    // into a base class's table.
    virtual std::span<const RoutingRow> routingTable() const;

    HWND dialogWindow = NULLHANDLE;
};
