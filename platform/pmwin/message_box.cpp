// WinMessageBox: a small modal dialog of the window table (caption, text,
// one OK push button). Without a display the caption and text go to stderr.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"
#include "platform/shown_text/text_decoding.h"
#include "platform/shown_text/visible_controls.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// Layout in multiples of the system font's character cell.
constexpr LONG boxColumns = 48;
constexpr LONG marginCells = 1;
constexpr LONG buttonColumns = 10;

// A null text counts as empty.
std::string printable(PCSZ text)
{
    return toUtf8(makeControlsVisible(decodeText(text ? text : ""), true));
}

// Returns the same answer as the box would. An empty or null caption also drops the separator:
// "Disk" and "full" give "Disk: full", no caption gives just "full".
ULONG writeToStderr(PCSZ text, PCSZ caption)
{
    std::string line = printable(caption);
    if (!line.empty())
        line += ": ";
    line += printable(text);
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return MBID_OK;
}

// Lines the text needs at boxColumns characters each, line feeds included.
LONG lineCount(std::string_view text, LONG columns)
{
    LONG lines = 0;
    std::u32string decoded = decodeText(text);
    std::size_t start = 0;
    for (;;) {
        std::size_t end = decoded.find(U'\n', start);
        const std::size_t length = (end == std::u32string::npos ? decoded.size() : end) - start;
        // Rounds up, and an empty line still takes one: at 46 columns, 100 characters need (100 +
        // 45) / 46 = 3 lines. Word breaks are not considered, so the drawn text may need more.
        lines += std::max<LONG>(1, static_cast<LONG>((length + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns)));
        if (end == std::u32string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The default processing is enough here: OK, Esc and closing all arrive as WM_COMMAND and dismiss
// the box.
MRESULT messageBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

HWND createMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG idWindow)
{
    Display* display = currentDisplay();
    if (!display)
        return NULLHANDLE;
    const FontMetrics metrics = display->systemFontMetrics();
    // At least one unit per cell, so zero metrics cannot collapse the layout.
    const LONG cw = std::max<LONG>(metrics.averageCharWidth, 1);
    const LONG ch = std::max<LONG>(metrics.charHeight, 1);
    const LONG textColumns = boxColumns - 2 * marginCells;
    // Limits the starting height only; fitFrameToText can still enlarge the frame for a longer
    // text.
    const LONG lines = std::min<LONG>(lineCount(text ? text : "", textColumns), 20);
    const LONG buttonHeight = ch * 3 / 2 + 2;
    const LONG width = boxColumns * cw;
    // The three margins lie below the button, between button and text, and above the text. With ch
    // = 16 and 2 lines, the button is 26 high and the box 16 * 5 + 26 = 106.
    const LONG height = ch * (lines + 3 * marginCells) + buttonHeight;

    Window frame;
    frame.kind = WindowKind::frame;
    // findWindow knows no HWND_DESKTOP, so the desktop and a stale parent both end up as
    // HWND_DESKTOP.
    frame.parent = findWindow(parent) ? parent : HWND_DESKTOP;
    frame.owner = owner == HWND_DESKTOP ? NULLHANDLE : owner;
    frame.id = idWindow;
    frame.style = FS_DLGBORDER;
    frame.text = caption ? caption : "";
    const Rect desktop = display->desktopRect();
    // Centred on the desktop; a box larger than the desktop starts at 0 instead of a negative
    // position.
    frame.rect = {std::max<LONG>((desktop.cx - width) / 2, 0), std::max<LONG>((desktop.cy - height) / 2, 0), width, height};
    frame.procedure = &messageBoxProcedure;
    Window* made = addWindow(std::move(frame));
    if (!made)
        return NULLHANDLE;
    // The frame has to be in the table before its controls, which name this handle as parent and
    // owner.
    const HWND box = made->handle;

    Window message;
    message.kind = WindowKind::staticText;
    message.parent = box;
    message.owner = box;
    message.id = 0;
    // DT_WORDBREAK also makes this control one that fitFrameToText measures.
    message.style = WS_VISIBLE | SS_TEXT | DT_WORDBREAK | DT_LEFT | DT_TOP;
    message.text = text ? text : "";
    message.rect = {marginCells * cw, buttonHeight + 2 * marginCells * ch, textColumns * cw, lines * ch};
    message.procedure = &staticTextProcedure;

    Window button;
    button.kind = WindowKind::pushButton;
    button.parent = box;
    button.owner = box;
    button.id = MBID_OK;
    // BS_DEFAULT lets Enter find the button through defaultButton even when it lacks the focus.
    button.style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;
    button.text = "~OK";
    button.rect = {(width - buttonColumns * cw) / 2, marginCells * ch, buttonColumns * cw, buttonHeight};
    button.procedure = &pushButtonProcedure;

    if (!addWindow(std::move(message))) {
        // The frame has no children yet, so removing that single window is enough; once the text
        // exists, the failure below needs WinDestroyWindow.
        removeWindow(box);
        return NULLHANDLE;
    }
    Window* ok = addWindow(std::move(button));
    if (!ok) {
        WinDestroyWindow(box);
        return NULLHANDLE;
    }
    WinSetFocus(HWND_DESKTOP, ok->handle);
    return box;
}

}  // namespace
}  // namespace platform

using namespace platform;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG /*flStyle*/)
{
    // Read before the box is made, because createMessageBox moves the focus to OK.
    const HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    const HWND box = createMessageBox(hwndParent, hwndOwner, pszText, pszCaption, idWindow);
    if (!box)
        return writeToStderr(pszText, pszCaption);
    // Whatever ends the box (OK, Esc, closing it, a lost display), the only
    // answer it offers is OK.
    WinProcessDlg(box);
    // Dismissing only hides the box, so its windows still have to be destroyed here.
    WinDestroyWindow(box);
    // The window that had the focus before the box gets it back.
    if (focusBefore && findWindow(focusBefore))
        WinSetFocus(HWND_DESKTOP, focusBefore);
    return MBID_OK;
}
