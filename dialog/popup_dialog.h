// The popup: a modal dialog made from DLG_POPUP whose set-up reads the
// command line into its own settings and applies them to the window.
#pragma once

#include "dialog/modal_dialog.h"
#include "settings/popup_settings.h"

class PopupDialog : public ModalDialog {
public:
    // Loads the template; the command line is read during the load.
    PopupDialog(HWND parent, HWND owner, HMODULE module, ULONG dialogId, PVOID createParams);
    // Stops the time-out timer and ends system-modal state where the set-up
    // started them, then lets the base destroy a window that is left.
    ~PopupDialog() override;

    // The set-up, on WM_INITDLG.
    void onInitDialog(DialogMessage& message) override;
    // The time-out: ends the popup with RESULT_TIMEOUT, whatever the timer id.
    virtual void onTimer(DialogMessage& message);
    // Fills the settings from the command line (or the usage popup's).
    virtual void parseCommandLine();

    const PopupSettings& settings() const { return popupSettings; }

    // The timer interval for a time-out: exact up to 4,294,967 s, held at
    // the largest interval a 32-bit count of milliseconds holds beyond that.
    static ULONG timerIntervalMs(ULONG timeoutSeconds);

protected:
    std::span<const RoutingRow> routingTable() const override;

private:
    HWND popupWindow = NULLHANDLE;  // the window as WM_INITDLG named it; never cleared
    HAB anchorBlock = NULLHANDLE;   // the process's, for the timer
    PopupSettings popupSettings{};
};
