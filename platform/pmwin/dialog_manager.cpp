// The dialog manager: default processing of a dialog window. Keys move the
// focus among the controls and press push buttons; commands end the dialog.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"
#include "platform/shown_text/mnemonic.h"
#include "platform/shown_text/shown_text.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool isPushButton(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    return window && window->kind == WindowKind::pushButton;
}

// Tab stops have to be enabled and visible as well. A handle with no window behind it fails the
// first test, so NULLHANDLE may be passed.
bool canTakeFocus(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    return window && (window->style & WS_TABSTOP) && !(window->style & WS_DISABLED) && WinIsWindowVisible(hwnd);
}

// isPushButton is tested first and fails for a missing window, which keeps window->style from
// being read through null. WS_TABSTOP is not asked for, so arrow keys and mnemonics can reach a
// button that Tab skips.
bool isUsableButton(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    return isPushButton(hwnd) && !(window->style & WS_DISABLED) && WinIsWindowVisible(hwnd);
}

// Returns a copy of the child list, so a caller's walk stays valid even if the dialog's children
// change meanwhile.
std::vector<HWND> controlsOf(HWND dialog)
{
    Window* window = findWindow(dialog);
    return window ? window->children : std::vector<HWND>{};
}

// The next (or previous) control after the focus that qualifies, wrapping
// around; the focus itself when it is the only one, NULLHANDLE for none.
template <typename Qualifies>
HWND stepFocus(const std::vector<HWND>& controls, HWND focus, bool forward, Qualifies qualifies)
{
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    if (count == 0)
        return NULLHANDLE;
    auto at = std::find(controls.begin(), controls.end(), focus);
    // With no focus among the controls, the start lies just outside the list, so the first step
    // lands on index 0 going forward or on count - 1 going back.
    std::ptrdiff_t start = at == controls.end() ? (forward ? -1 : count) : at - controls.begin();
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        // Adding count before the second remainder keeps the index from going negative: with 3
        // controls, one step back from 0 gives -1, then 2. From a focused control, the last step
        // comes back to that control itself.
        std::ptrdiff_t index = ((start + (forward ? step : -step)) % count + count) % count;
        if (qualifies(controls[static_cast<std::size_t>(index)]))
            return controls[static_cast<std::size_t>(index)];
    }
    return NULLHANDLE;
}

HWND focusWithin(HWND dialog)
{
    const std::vector<HWND> controls = controlsOf(dialog);
    HWND focus = focusWindow();
    return std::find(controls.begin(), controls.end(), focus) != controls.end() ? focus : NULLHANDLE;
}

HWND defaultButton(HWND dialog)
{
    // Takes the first match in creation order, usable or not. The caller checks usability, so a
    // disabled default button leaves Enter unused instead of passing it to a later one.
    for (HWND control : controlsOf(dialog))
        if (Window* window = findWindow(control); isPushButton(control) && (window->style & BS_DEFAULT))
            return control;
    return NULLHANDLE;
}

HWND buttonWithMnemonic(HWND dialog, char32_t typed)
{
    for (HWND control : controlsOf(dialog)) {
        // Skipping unusable buttons lets a later button with the same mnemonic answer; among
        // usable ones the first created wins.
        if (!isUsableButton(control))
            continue;
        const ButtonLabel label = buttonLabel(findWindow(control)->text);
        if (label.mnemonic != 0 && mnemonicMatches(label.mnemonic, typed))
            return control;
    }
    return NULLHANDLE;
}

void moveFocus(HWND target)
{
    if (target)
        WinSetFocus(HWND_DESKTOP, target);
}

// Returns whether the key was used. Pressing a button may end the dialog.
bool dialogManagerKey(HWND dialog, USHORT flags, USHORT character, USHORT virtualKey)
{
    const HWND focus = focusWithin(dialog);
    if (flags & KC_VIRTUALKEY) {
        switch (virtualKey) {
        case VK_TAB:
        case VK_BACKTAB: {
            const bool forward = virtualKey == VK_TAB && !(flags & KC_SHIFT);
            // When nothing qualifies, stepFocus gives NULLHANDLE and moveFocus does nothing, yet
            // the key still counts as used.
            moveFocus(stepFocus(controlsOf(dialog), focus, forward, canTakeFocus));
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // Arrows walk between push buttons only when one already has the focus; otherwise the
            // key is reported as unused.
            if (!isUsableButton(focus))
                return false;
            const bool forward = virtualKey == VK_RIGHT || virtualKey == VK_DOWN;
            moveFocus(stepFocus(controlsOf(dialog), focus, forward, isUsableButton));
            return true;
        }
        case VK_NEWLINE:
        case VK_ENTER:
            // A focused push button takes Enter ahead of the default button.
            if (isUsableButton(focus))
                return pressPushButton(focus, false);
            if (HWND button = defaultButton(dialog); isUsableButton(button))
                return pressPushButton(button, false);
            return false;
        case VK_SPACE:
            return isUsableButton(focus) && pressPushButton(focus, false);
        case VK_ESC:
            // Sent as a command to the dialog's own procedure, so no cancel button has to exist;
            // WinDefDlgProc then dismisses with DID_CANCEL.
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(DID_CANCEL)),
                       MPFROM2SHORT(CMDSRC_OTHER, 0));
            return true;
        default:
            break;
        }
    }
    // Virtual keys not handled above fall through to here, so an event carrying both flags can
    // still match a mnemonic.
    if ((flags & KC_CHAR) && character != 0 && !(flags & KC_CTRL)) {
        if (HWND button = buttonWithMnemonic(dialog, character)) {
            // The focus moves first because the press may end the dialog.
            WinSetFocus(HWND_DESKTOP, button);
            return pressPushButton(button, false);
        }
    }
    return false;
}

}  // namespace
}  // namespace platform

using namespace platform;

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        // The command id becomes the dialog's result: a button with id 5 makes WinProcessDlg
        // return 5.
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    case WM_CLOSE:
        // Closing goes through WM_COMMAND, so a dialog procedure that handles commands sees it
        // just as it sees Esc.
        WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(DID_CANCEL)), MPFROM2SHORT(CMDSRC_OTHER, 0));
        return nullptr;
    case WM_CHAR:
        if (!findWindow(hwnd))
            return MRFROMLONG(FALSE);
        return MRFROMLONG(dialogManagerKey(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)) ? TRUE : FALSE);
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    default:
        return nullptr;
    }
}
