// The modal loop: shows a dialog and serves it until WinDismissDlg ends it.
// It drains posted messages, sends due timers, and otherwise waits on the
// display until the nearest timer deadline: an idle dialog never wakes up.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"

#include <utility>

namespace platform {
namespace {

bool belongsTo(HWND hwnd, HWND dialog)
{
    Window* window = findWindow(hwnd);
    Window* frame = window ? frameOf(*window) : nullptr;
    return frame && frame->handle == dialog;
}

void deliverKey(HWND dialog, const DisplayEvent& event)
{
    // Characters beyond WM_CHAR's 16-bit field cannot be a mnemonic here.
    USHORT flags = event.keyFlags;
    USHORT character = 0;
    if ((flags & KC_CHAR) && event.character < 0x10000)
        character = static_cast<USHORT>(event.character);
    else
        flags &= static_cast<USHORT>(~KC_CHAR);
    const MPARAM param1 = MPFROM2SHORT(flags, 0);
    const MPARAM param2 = MPFROM2SHORT(character, event.virtualKey);
    HWND focus = focusWindow();
    HWND target = belongsTo(focus, dialog) ? focus : dialog;
    WinSendMsg(target, WM_CHAR, param1, param2);
}

// Input for windows of other dialogs is ignored while this one is modal.
void deliverEvent(HWND dialog, const DisplayEvent& event)
{
    if (Window* frame = findWindow(dialog); frame && answerHeldBack(*frame, event))
        return;
    HWND& pointerCapture = windowLayer().pointerCapture;
    switch (event.kind) {
    case DisplayEvent::Kind::key:
        deliverKey(dialog, event);
        break;
    case DisplayEvent::Kind::pointerPress:
        pointerCapture = belongsTo(event.window, dialog) ? event.window : NULLHANDLE;
        if (pointerCapture)
            WinSendMsg(pointerCapture, WM_BUTTON1DOWN, MPVOID, MPVOID);
        break;
    case DisplayEvent::Kind::pointerRelease: {
        HWND captured = pointerCapture;
        pointerCapture = NULLHANDLE;
        if (captured)
            WinSendMsg(captured, WM_BUTTON1UP, MPFROMLONG(event.window), MPVOID);
        break;
    }
    case DisplayEvent::Kind::close:
        if (belongsTo(event.window, dialog))
            WinSendMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
        break;
    case DisplayEvent::Kind::destroyed:
        // A dialog that can no longer be seen can no longer be answered.
        if (belongsTo(event.window, dialog))
            WinDismissDlg(dialog, DID_CANCEL);
        break;
    case DisplayEvent::Kind::lost:
        // Nothing can be shown or answered any more: the dialog is cancelled.
        WinDismissDlg(dialog, DID_CANCEL);
        break;
    case DisplayEvent::Kind::activated:
    case DisplayEvent::Kind::deactivated:
        // The display already shows the change; the dialog keeps its own
        // focus window, so nothing of the dialog changes.
        break;
    }
}

// The run is over once the dialog is dismissed or its window is gone.
bool runEnded(HWND dialog, const ModalRun& run)
{
    return run.result || !findWindow(dialog);
}

}  // namespace

}  // namespace platform

using namespace platform;

ULONG WinProcessDlg(HWND hwndDlg)
{
    Window* window = findWindow(hwndDlg);
    if (!window || window->kind != WindowKind::frame || window->modalRun)
        return DID_ERROR;
    ModalRun run;
    run.result = std::exchange(window->dismissedBeforeRun, std::nullopt);
    if (run.result)
        return *run.result;
    window->modalRun = &run;
    if (!isVisible(*window))
        WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);

    while (!runEnded(hwndDlg, run)) {
        if (auto posted = takePostedMessage()) {
            WinSendMsg(posted->hwnd, posted->msg, posted->mp1, posted->mp2);
            continue;
        }
        if (deliverDueTimers() > 0)
            continue;
        Display* display = currentDisplay();
        if (!display) {
            WinDismissDlg(hwndDlg, DID_CANCEL);
            break;
        }
        std::optional<DisplayEvent> event = display->waitEvent(nearestTimerDeadline());
        if (event && !runEnded(hwndDlg, run))
            deliverEvent(hwndDlg, *event);
    }

    if (Window* ended = findWindow(hwndDlg))
        ended->modalRun = nullptr;
    // DID_ERROR when the window was destroyed under the loop without being dismissed.
    return run.result.value_or(DID_ERROR);
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    Window* window = findWindow(hwndDlg);
    if (!window || window->kind != WindowKind::frame)
        return FALSE;
    if (window->modalRun)
        window->modalRun->result = usResult;
    else
        window->dismissedBeforeRun = usResult;
    // A dismissed dialog disappears at once, even before its window is destroyed.
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}
