// Window calls: destruction, subclassing, relations, visibility, position
// and window words. Each checks its handle first and fails on a stale one.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

// Returns a copy in creation order, oldest first, for controls and top-level windows alike. It is
// empty when the parent is no longer in the table.
std::vector<HWND> siblingsOf(const Window& window)
{
    if (window.parent == HWND_DESKTOP)
        return topLevelWindows();
    if (Window* parent = findWindow(window.parent))
        return parent->children;
    return {};
}

// Works from the leaves up: the children are gone before their parent gets its own WM_DESTROY, and
// a window can still be found in the table while its handler runs.
void destroyTree(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    if (!window || window->destroying)
        return;
    // Set before any message goes out, so a WM_DESTROY handler that destroys this window again
    // gets FALSE instead of starting a second pass.
    window->destroying = true;
    // A copy, because removeWindow erases each child from this window's own list while the loop
    // runs.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        destroyTree(child);
    WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
    // Timers and posted messages are dropped after WM_DESTROY, so those the handler itself started
    // or posted for this window go too.
    dropTimersOf(hwnd);
    forgetPostedMessagesFor(hwnd);
    if (WinQuerySysModalWindow(HWND_DESKTOP) == hwnd)
        WinSetSysModalWindow(HWND_DESKTOP, NULLHANDLE);
    removeWindow(hwnd);
}

// Sets a window's style bits and shows the change; false when nothing changed.
// A frame about to be shown first grows to show its text whole, and notes
// when it was shown (keys that come right after are not for it); a static
// text whose style changed may need another height.
bool changeStyle(Window& window, ULONG style)
{
    if (style == window.style)
        return false;
    // True only for the step from hidden to visible; a style change on a window already visible
    // does not restart the shown time.
    const bool shown = !isVisible(window) && (style & WS_VISIBLE);
    window.style = style;
    if (shown && window.kind == WindowKind::frame) {
        // The new style and the fitted size are both in place before the frame is first pushed as
        // visible, so it does not appear at its old height and then jump.
        fitFrameToText(window);
        if (Display* display = currentDisplay())
            window.shownAtMs = display->nowMs();
    }
    pushWindow(window);
    textMayNeedRoom(window);
    return true;
}

// Carries out a pending SWP_ACTIVATE. A request made while the frame is hidden stays in
// activateWhenShown until a later call finds the frame visible; the flag is cleared first, so one
// request activates once.
void activateIfAsked(Window& window)
{
    Window* frame = frameOf(window);
    if (!frame || !frame->activateWhenShown || !isVisible(*frame))
        return;
    frame->activateWhenShown = false;
    if (Display* display = currentDisplay())
        display->activateWindow(frame->handle);
}

}  // namespace

BOOL WinDestroyWindow(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    if (!window || window->destroying)
        return FALSE;
    destroyTree(hwnd);
    return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    Window* window = findWindow(hwnd);
    if (!window || !pfnwp)
        return nullptr;
    // The caller gets the replaced procedure so that it can pass messages on to it or put it back
    // later.
    PFNWP previous = window->procedure;
    window->procedure = pfnwp;
    return previous;
}

// Looks at direct children only, not deeper. When several share an id, the one created first is
// returned.
HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    std::vector<HWND> candidates;
    if (hwndParent == HWND_DESKTOP)
        candidates = topLevelWindows();
    else if (Window* parent = findWindow(hwndParent))
        candidates = parent->children;
    for (HWND candidate : candidates)
        if (Window* window = findWindow(candidate); window && window->id == id)
            return candidate;
    return NULLHANDLE;
}

// The order of siblings is the order of creation: QW_TOP is the oldest child, QW_BOTTOM the
// newest. The desktop has no entry in the table, so asking about it gives NULLHANDLE.
HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return NULLHANDLE;
    switch (cmd) {
    case QW_PARENT:
        return window->parent;
    case QW_OWNER:
        return window->owner;
    case QW_TOP:
        return window->children.empty() ? NULLHANDLE : window->children.front();
    case QW_BOTTOM:
        return window->children.empty() ? NULLHANDLE : window->children.back();
    case QW_NEXT:
    case QW_PREV: {
        const std::vector<HWND> siblings = siblingsOf(*window);
        auto at = std::find(siblings.begin(), siblings.end(), hwnd);
        if (at == siblings.end())
            return NULLHANDLE;
        // With siblings 0x101, 0x102 and 0x103, the next after 0x102 is 0x103, and the next after
        // 0x103 is NULLHANDLE; there is no wrapping round.
        if (cmd == QW_NEXT)
            return at + 1 == siblings.end() ? NULLHANDLE : *(at + 1);
        return at == siblings.begin() ? NULLHANDLE : *(at - 1);
    }
    default:
        return NULLHANDLE;
    }
}

BOOL WinIsWindow(HAB hab, HWND hwnd)
{
    return isAnchorBlock(hab) && findWindow(hwnd) ? TRUE : FALSE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    // Visible on screen: the window and every parent up to its frame.
    Window* window = findWindow(hwnd);
    // A visible control in a hidden frame therefore gives FALSE, and so does a chain that breaks
    // off before the desktop.
    while (window) {
        if (!isVisible(*window))
            return FALSE;
        if (window->parent == HWND_DESKTOP)
            return TRUE;
        window = findWindow(window->parent);
    }
    return FALSE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return FALSE;
    const ULONG style = fShow ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
    // The result is not needed: showing a window that is already visible still succeeds, and a
    // pending activation is still looked at below.
    changeStyle(*window, style);
    activateIfAsked(*window);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
    if (!pswp)
        return FALSE;
    Rect rect;
    if (hwnd == HWND_DESKTOP) {
        Display* display = currentDisplay();
        if (!display)
            return FALSE;
        rect = display->desktopRect();
    } else if (Window* window = findWindow(hwnd)) {
        rect = window->rect;
    } else {
        return FALSE;
    }
    *pswp = SWP{};
    // Position and size are what the query reports; handing the flags back
    // to WinSetWindowPos keeps both as they are.
    pswp->fl = SWP_MOVE | SWP_SIZE;
    pswp->x = rect.x;
    pswp->y = rect.y;
    pswp->cx = rect.cx;
    pswp->cy = rect.cy;
    pswp->hwndInsertBehind = HWND_TOP;
    pswp->hwnd = hwnd;
    return TRUE;
}

// Fields whose flag is not set keep their present values. The stacking argument is ignored.
BOOL WinSetWindowPos(HWND hwnd, HWND /*hwndInsertBehind*/, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return FALSE;
    Rect rect = window->rect;
    if (fl & SWP_MOVE) {
        rect.x = x;
        rect.y = y;
    }
    if (fl & SWP_SIZE) {
        // A negative size becomes 0, so a cx of -5 is stored as 0.
        rect.cx = std::max<LONG>(cx, 0);
        rect.cy = std::max<LONG>(cy, 0);
    }
    ULONG style = window->style;
    if (fl & SWP_SHOW)
        style |= WS_VISIBLE;
    // Applied after SWP_SHOW, so hiding wins when both flags are given.
    if (fl & SWP_HIDE)
        style &= ~WS_VISIBLE;
    // Only noted here; activateIfAsked at the end acts on it, once the new style has settled
    // whether the frame is visible.
    if (fl & SWP_ACTIVATE)
        if (Window* frame = frameOf(*window))
            frame->activateWhenShown = true;
    const bool moved = rect.x != window->rect.x || rect.y != window->rect.y || rect.cx != window->rect.cx ||
                       rect.cy != window->rect.cy;
    // Stored before changeStyle, which fits the frame starting from this rectangle and pushes it
    // together with the style.
    window->rect = rect;
    // changeStyle pushes the whole window when the style changes, so a separate push is needed
    // only for a move or resize without one.
    if (!changeStyle(*window, style) && moved)
        pushWindow(*window);
    activateIfAsked(*window);
    return TRUE;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return FALSE;
    switch (index) {
    case QWL_STYLE:
        // Replaces all the style bits, WS_VISIBLE included, so this can show or hide the window.
        // An unchanged style still counts as success.
        changeStyle(*window, ul);
        return TRUE;
    case QWL_USER:
        window->userWord = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(ul));
        return TRUE;
    default:
        return FALSE;
    }
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return 0;
    switch (index) {
    case QWL_STYLE:
        return window->style;
    case QWL_USER:
        // The same word that WinSetWindowPtr stores, converted to ULONG; a pointer is sure to come
        // back whole only through WinQueryWindowPtr.
        return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(window->userWord));
    default:
        return 0;
    }
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p)
{
    Window* window = findWindow(hwnd);
    if (!window || index != QWL_USER)
        return FALSE;
    window->userWord = p;
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    Window* window = findWindow(hwnd);
    if (!window || index != QWL_USER)
        return nullptr;
    return window->userWord;
}
