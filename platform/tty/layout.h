// Where a frame and its controls go on a terminal of a given size.
//
// One cell is 4 x 8 device units (the system font of this display is 4 units
// wide and 8 high), so the template's geometry maps onto cells directly. The
// box is centred; a terminal too small for it gets a squeezed box in which
// the push buttons stay visible.
#pragma once

#include "platform/display.h"

#include <vector>

namespace platform::tty {

inline constexpr LONG unitsPerColumn = 4;
inline constexpr LONG unitsPerRow = 8;

// Cells on the screen: column and row count from the top left.
struct CellRect {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;

    bool contains(int x, int y) const
    {
        return x >= column && x < column + width && y >= row && y < row + height;
    }
};

struct ChildCells {
    HWND handle = NULLHANDLE;
    CellRect cells;
};

struct FrameLayout {
    CellRect box;      // with the border
    CellRect inside;   // the frame's client area
    bool border = false;
    std::vector<ChildCells> children;  // visible children only, in the given order
};

// How many columns a control is given on a terminal wide enough for its frame.
int controlColumns(const WindowState& control);

// children are the frame's children; hidden ones are left out of the layout.
FrameLayout layoutFrame(const WindowState& frame, const std::vector<const WindowState*>& children,
                        int columns, int rows);

}  // namespace platform::tty
