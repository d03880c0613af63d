#include "dialog/popup_dialog.h"

#include "dialog/dialog_framework.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "settings/command_line_parser.h"

PopupDialog::PopupDialog(HWND parent, HWND owner, HMODULE module, ULONG dialogId, PVOID createParams)
    : anchorBlock(frameworkAnchorBlock())
{
    // Loaded only now that the object is complete: a base constructor that
    // loaded would route WM_INITDLG to the base's handlers, and this class's
    // members would be initialised over what the set-up wrote.
    load(parent, owner, module, dialogId, createParams);
}

PopupDialog::~PopupDialog()
{
    // After execute these name a window that is gone; that they fail changes nothing.
    if (popupSettings.timeoutSeconds != 0) WinStopTimer(anchorBlock, popupWindow, TIMER_POPUP);
    if (popupSettings.systemModal) WinSetSysModalWindow(HWND_DESKTOP, NULLHANDLE);
}

std::span<const ModalDialog::RoutingRow> PopupDialog::routingTable() const
{
    static const RoutingRow rows[] = {
        {WM_INITDLG, &ModalDialog::onInitDialog},
        {WM_CONTROL, &ModalDialog::onControl},
        {WM_COMMAND, &ModalDialog::onCommand},
        {WM_TIMER, static_cast<Operation>(&PopupDialog::onTimer)},
    };
    return rows;
}

void PopupDialog::onTimer(DialogMessage&)
{
    // Not marked handled: the default processing answers the WM_TIMER.
    WinDismissDlg(popupWindow, RESULT_TIMEOUT);
}

void PopupDialog::parseCommandLine()
{
    ::parseCommandLine(popupSettings);
}

ULONG PopupDialog::timerIntervalMs(ULONG timeoutSeconds)
{
    constexpr ULONG largestInterval = 0xFFFFFFFF;
    constexpr ULONG longestExactSeconds = largestInterval / 1000;  // 4,294,967
    return timeoutSeconds > longestExactSeconds ? largestInterval : timeoutSeconds * 1000;
}
