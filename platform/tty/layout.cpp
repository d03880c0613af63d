// Device units to cells, centring, and squeezing into small terminals.
#include "platform/tty/layout.h"

#include <algorithm>
#include <cmath>

namespace platform::tty {
namespace {

int roundedCells(double cells) { return static_cast<int>(std::lround(cells)); }

// The frame's full size in cells, at least one each way.
int fullColumns(const WindowState& frame) { return std::max(1, roundedCells(frame.rect.cx / double(unitsPerColumn))); }
int fullRows(const WindowState& frame) { return std::max(1, roundedCells(frame.rect.cy / double(unitsPerRow))); }

}  // namespace

int controlColumns(const WindowState& control)
{
    const int left = roundedCells(control.rect.x / double(unitsPerColumn));
    const int right = roundedCells((control.rect.x + control.rect.cx) / double(unitsPerColumn));
    return std::max(0, right - left);
}

FrameLayout layoutFrame(const WindowState& frame, const std::vector<const WindowState*>& children,
                        int columns, int rows)
{
    FrameLayout layout;
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const int fullWidth = fullColumns(frame);
    const int fullHeight = fullRows(frame);

    // The border goes first when space is short: the controls matter more.
    layout.border = columns >= 3 && rows >= 3;
    const int frameSpace = layout.border ? 2 : 0;
    const int width = std::max(0, std::min(fullWidth, columns - frameSpace));
    const int height = std::max(0, std::min(fullHeight, rows - frameSpace));

    layout.box.width = width + frameSpace;
    layout.box.height = height + frameSpace;
    layout.box.column = (columns - layout.box.width) / 2;
    layout.box.row = (rows - layout.box.height) / 2;
    layout.inside = {layout.box.column + frameSpace / 2, layout.box.row + frameSpace / 2, width, height};
    if (width == 0 || height == 0) return layout;

    // Narrow terminals scale the columns, so every button keeps a slot.
    const double columnScale = double(width) / fullWidth;
    const auto columnOf = [&](LONG x) {
        return std::clamp(roundedCells(x / double(unitsPerColumn) * columnScale), 0, width);
    };
    // Rows count from the top; y counts upwards from the frame's bottom.
    const auto rowOf = [&](LONG y) { return roundedCells((frame.rect.cy - y) / double(unitsPerRow)); };

    // Short terminals lift the push buttons by the rows missing, and cut the
    // other controls off above the buttons' row.
    const int rowsMissing = fullHeight - height;
    int buttonsTop = height;
    for (const WindowState* child : children) {
        if (!child->visible || child->kind != WindowKind::pushButton) continue;
        const int top = std::clamp(rowOf(child->rect.y + child->rect.cy) - rowsMissing, 0, height - 1);
        buttonsTop = std::min(buttonsTop, top);
    }

    for (const WindowState* child : children) {
        if (!child->visible) continue;
        const int left = columnOf(child->rect.x);
        const int right = std::max(left, columnOf(child->rect.x + child->rect.cx));
        int top = rowOf(child->rect.y + child->rect.cy);
        int bottom = rowOf(child->rect.y);
        if (child->kind == WindowKind::pushButton) {
            bottom = std::max(bottom, top + 1);  // a button is at least one row high
            top -= rowsMissing;
            bottom -= rowsMissing;
            top = std::clamp(top, 0, height - 1);
            bottom = std::clamp(bottom, top + 1, height);
        } else if (rowsMissing > 0) {
            bottom = std::min(bottom, buttonsTop);
        }
        top = std::clamp(top, 0, height);
        bottom = std::clamp(bottom, top, height);
        layout.children.push_back(
            {child->handle, {layout.inside.column + left, layout.inside.row + top, right - left, bottom - top}});
    }
    return layout;
}

}  // namespace platform::tty
