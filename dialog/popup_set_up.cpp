// The popup's set-up on WM_INITDLG: read the command line, then apply the
// settings to the window the template has just produced. No result is
// tested; a call that fails leaves the popup without that feature.
#include "dialog/popup_dialog.h"

#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"

#include <cstring>

void PopupDialog::onInitDialog(DialogMessage& message)
{
    parseCommandLine();
    // Centred and activated; handled with TRUE: the set-up places the focus itself.
    ModalDialog::onInitDialog(message);
    popupWindow = message.window;

    WinSetWindowText(popupWindow, popupSettings.title.c_str());

    // Counting down, so the focus ends on the lowest-numbered button shown.
    for (ULONG n = pushButtonCount; n >= 1; --n) {
        const ULONG id = pushButtonId(n);
        const HWND button = WinWindowFromID(popupWindow, id);
        const ShortString& text = popupSettings.buttonText[n];
        if (text.empty()) {
            WinShowWindow(button, FALSE);
        } else {
            WinSetDlgItemText(popupWindow, id, text.c_str());
            WinSetFocus(HWND_DESKTOP, button);
        }
    }

    const HWND messageControl = WinWindowFromID(popupWindow, ID_MESSAGE);
    const std::size_t fontLength = ::strnlen(popupSettings.fontNameSize, sizeof popupSettings.fontNameSize);
    if (fontLength > 0)  // the byte count takes in the terminating NUL
        WinSetPresParam(messageControl, PP_FONTNAMESIZE, static_cast<ULONG>(fontLength + 1),
                        popupSettings.fontNameSize);
    WinSetWindowText(messageControl, popupSettings.messageText.c_str());
    const ULONG style = WinQueryWindowULong(messageControl, QWL_STYLE);
    WinSetWindowULong(messageControl, QWL_STYLE, style | popupSettings.alignmentStyle);

    if (popupSettings.timeoutSeconds > 0)
        WinStartTimer(anchorBlock, popupWindow, TIMER_POPUP, timerIntervalMs(popupSettings.timeoutSeconds));
    if (popupSettings.systemModal) WinSetSysModalWindow(HWND_DESKTOP, popupWindow);
    if (popupSettings.ringBell) {
        DosBeep(1500, 100);
        DosSleep(50);
        DosBeep(1500, 100);
    }
}
