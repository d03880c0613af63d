// A dialog that shows its whole message: a frame whose word-breaking static
// text needs more height than its template gives grows downward just
// enough. The display says how tall the text is; nothing here measures text.
#include "platform/pmwin/window_layer.h"

#include <algorithm>

namespace platform {
namespace {

// A frame grows at most to this share of the desktop's height; a text
// taller than that is cut, and the display ends its last line in "…".
constexpr LONG tallestPercent = 80;

bool needsItsText(const Window& control)
{
    return control.kind == WindowKind::staticText && (control.style & DT_WORDBREAK) && isVisible(control);
}

// Grows (or, with a negative amount, shrinks back) the frame by amount at
// its bottom edge: the control taller, what lies below it moved down with
// the frame's bottom, what lies above it kept in place, the width kept.
void growBy(Window& frame, Window& control, LONG amount)
{
    const LONG controlBottom = control.rect.y;
    for (HWND handle : frame.children) {
        Window* child = findWindow(handle);
        if (!child)
            continue;
        if (child == &control)
            child->rect.cy += amount;
        else if (child->rect.y + child->rect.cy > controlBottom)
            child->rect.y += amount;  // beside or above it: stays where it was on the screen
        else
            continue;                 // below it: keeps its place from the frame's bottom
        pushWindow(*child);
    }
    frame.rect.y -= amount;
    frame.rect.cy += amount;
}

}  // namespace

void fitFrameToText(Window& frame)
{
    Display* display = currentDisplay();
    if (!display || frame.kind != WindowKind::frame)
        return;
    const Rect before = frame.rect;

    // Back to the template's layout, then grown from there.
    Window* grown = findWindow(frame.textGrowth.control);
    if (grown && frame.textGrowth.amount != 0) {
        growBy(frame, *grown, -frame.textGrowth.amount);
        frame.rect.y -= frame.textGrowth.raised;
    }
    frame.textGrowth = {};

    Window* neediest = nullptr;
    LONG shortfall = 0;
    for (HWND handle : frame.children) {
        Window* child = findWindow(handle);
        if (!child || !needsItsText(*child))
            continue;
        const LONG missing = display->textHeight(windowState(*child)) - child->rect.cy;
        if (missing > shortfall) {
            shortfall = missing;
            neediest = child;
        }
    }
    const LONG tallest = display->desktopRect().cy * tallestPercent / 100;
    const LONG amount = std::min(shortfall, std::max<LONG>(0, tallest - frame.rect.cy));
    if (neediest && amount > 0) {
        growBy(frame, *neediest, amount);
        // A frame on the desktop stays on it: what would go below its bottom
        // edge lifts the frame instead.
        const LONG raised = frame.parent == HWND_DESKTOP ? std::max<LONG>(0, -frame.rect.y) : 0;
        frame.rect.y += raised;
        frame.textGrowth = {neediest->handle, amount, raised};
    }
    if (frame.rect.y != before.y || frame.rect.cy != before.cy)
        pushWindow(frame);
}

void textMayNeedRoom(Window& control)
{
    if (control.kind != WindowKind::staticText)
        return;
    Window* frame = frameOf(control);
    if (frame && frame != &control && isVisible(*frame))
        fitFrameToText(*frame);
}

}  // namespace platform
