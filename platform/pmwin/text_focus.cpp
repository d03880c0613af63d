// Window texts, the keyboard focus, presentation parameters and the
// system-modal window.
#include "platform/pmwin.h"
#include "platform/pmwin/font_request.h"
#include "platform/pmwin/window_layer.h"

#include <cstring>
#include <string_view>

using namespace platform;

// A null text counts as empty. Setting the text a window already has returns TRUE without a push
// or a new fit.
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return FALSE;
    std::string text = pszText ? pszText : "";
    if (text != window->text) {
        window->text = std::move(text);
        pushWindow(*window);
        // Only a static text in a visible frame has an effect here, and it may resize the whole
        // frame; a hidden frame is fitted when it is shown.
        textMayNeedRoom(*window);
    }
    return TRUE;
}

// Copies at most cchBufferMax - 1 bytes and ends them with a NUL: a buffer of 4 and the text
// "Hello" give "Hel" and the result 3. A result of 0 can mean an empty text as well as a stale
// handle or no buffer.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer)
{
    Window* window = findWindow(hwnd);
    if (!window || !pchBuffer || cchBufferMax <= 0)
        return 0;
    const std::size_t room = static_cast<std::size_t>(cchBufferMax) - 1;
    const std::size_t length = std::min(room, window->text.size());
    std::memcpy(pchBuffer, window->text.data(), length);
    pchBuffer[length] = '\0';
    return static_cast<LONG>(length);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus)
{
    if (hwndDesktop != HWND_DESKTOP)
        return FALSE;
    // Both handles mean that no window has the focus, so this succeeds without a lookup.
    if (hwndNewFocus == NULLHANDLE || hwndNewFocus == HWND_DESKTOP) {
        setFocusWindow(NULLHANDLE);
        return TRUE;
    }
    if (!findWindow(hwndNewFocus))
        return FALSE;
    setFocusWindow(hwndNewFocus);
    return TRUE;
}

HWND WinQueryFocus(HWND hwndDesktop)
{
    return hwndDesktop == HWND_DESKTOP ? focusWindow() : NULLHANDLE;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam)
{
    Window* window = findWindow(hwnd);
    Display* display = currentDisplay();
    if (!window || !display || id != PP_FONTNAMESIZE || !pbParam || cbParam == 0)
        return FALSE;
    // The text ends at its NUL or at the byte count, whichever comes first.
    const char* bytes = static_cast<const char*>(pbParam);
    const void* nul = std::memchr(bytes, '\0', cbParam);
    // With cbParam 8 and a NUL at index 5 the length is 5; without a NUL all 8 bytes count.
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : cbParam;
    std::optional<FontRequest> font = parseFontRequest(std::string_view(bytes, length));
    // The window is touched only after the text has parsed and the display has accepted the font,
    // so a refusal leaves the old font in place.
    if (!font || !display->acceptsFont(*font))
        return FALSE;
    window->font = std::move(font);
    pushWindow(*window);
    textMayNeedRoom(*window);
    // Sent last and by handle: the handler may destroy the window, after which the pointer must
    // not be used.
    WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(PP_FONTNAMESIZE), MPVOID);
    return TRUE;
}

BOOL WinSetSysModalWindow(HWND hwndDesktop, HWND hwnd)
{
    Display* display = currentDisplay();
    if (hwndDesktop != HWND_DESKTOP || !display)
        return FALSE;
    if (hwnd == NULLHANDLE) {
        if (windowLayer().systemModalWindow == NULLHANDLE)
            return TRUE;
        windowLayer().systemModalWindow = NULLHANDLE;
        return display->setSystemModalWindow(NULLHANDLE) ? TRUE : FALSE;
    }
    Window* window = findWindow(hwnd);
    Window* frame = window ? frameOf(*window) : nullptr;
    // Any control's handle stands for its frame. The record changes only once the display has
    // agreed, so a refusal keeps the earlier system-modal window on record.
    if (!frame || !display->setSystemModalWindow(frame->handle))
        return FALSE;
    windowLayer().systemModalWindow = frame->handle;
    return TRUE;
}

HWND WinQuerySysModalWindow(HWND hwndDesktop)
{
    return hwndDesktop == HWND_DESKTOP ? windowLayer().systemModalWindow : NULLHANDLE;
}
