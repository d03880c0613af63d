// The template's geometry on terminals of several sizes.
#include "platform/tty/layout.h"

#include <gtest/gtest.h>

namespace platform::tty {

// Stands in the namespace of CellRect because the test macros find it by argument-dependent
// lookup, which would not reach into the unnamed namespace below.
bool operator==(const CellRect& a, const CellRect& b)
{
    return a.column == b.column && a.row == b.row && a.width == b.width && a.height == b.height;
}

// Lets a failed comparison print the cells in readable form; gtest finds it through the same
// lookup.
std::ostream& operator<<(std::ostream& out, const CellRect& r)
{
    return out << "{" << r.column << ", " << r.row << ", " << r.width << " x " << r.height << "}";
}

}  // namespace platform::tty

namespace {

using platform::WindowKind;
using platform::WindowState;
using platform::tty::CellRect;
using platform::tty::layoutFrame;

WindowState window(HWND handle, WindowKind kind, ULONG style, platform::Rect rect)
{
    WindowState state;
    state.handle = handle;
    // Handle 10 is the frame, which sits on the desktop; each other handle becomes a child of it.
    state.parent = handle == 10 ? HWND_DESKTOP : 10;
    state.kind = kind;
    state.style = style;
    state.rect = rect;
    state.visible = true;
    return state;
}

// The popup's frame and controls in device units (one unit per dialog unit here).
struct PopupWindows {
    // Rectangles are left, bottom, width and height, with y growing upwards: the buttons at y 3
    // end up below the message at y 20.
    WindowState frame = window(10, WindowKind::frame, 0, {0, 0, 195, 53});
    WindowState button1 = window(11, WindowKind::pushButton, BS_DEFAULT, {4, 3, 60, 12});
    WindowState button2 = window(12, WindowKind::pushButton, 0, {69, 3, 60, 12});
    WindowState button3 = window(13, WindowKind::pushButton, 0, {134, 3, 60, 12});
    WindowState message = window(14, WindowKind::staticText, DT_WORDBREAK, {3, 20, 190, 32});

    // Points into this object, so it has to outlive the list. The tests rely on the order: buttons
    // at 0 to 2, message at 3.
    std::vector<const WindowState*> children() const { return {&button1, &button2, &button3, &message}; }
};

TEST(TtyLayout, FullSizeKeepsTheTemplatesCells)
{
    PopupWindows popup;
    const auto layout = layoutFrame(popup.frame, popup.children(), 80, 24);
    EXPECT_TRUE(layout.border);
    // The inside is 195 / 4 by 53 / 8 units, rounded to 49 by 7 cells; the border adds one on each
    // side. Centred in 80 by 24, (80 - 51) / 2 gives column 14 and (24 - 9) / 2 gives row 7.
    EXPECT_EQ(layout.box, (CellRect{14, 7, 51, 9}));
    EXPECT_EQ(layout.inside, (CellRect{15, 8, 49, 7}));
    ASSERT_EQ(layout.children.size(), 4u);
    EXPECT_EQ(layout.children[0].cells, (CellRect{16, 13, 15, 1}));
    EXPECT_EQ(layout.children[1].cells, (CellRect{32, 13, 15, 1}));
    // 134 / 4 is 33.5, rounded up to 34, and the inside begins at column 15, hence 49.
    EXPECT_EQ(layout.children[2].cells, (CellRect{49, 13, 15, 1}));
    EXPECT_EQ(layout.children[3].cells, (CellRect{16, 8, 47, 4}));
}

TEST(TtyLayout, HiddenButtonLeavesItsSlotEmpty)
{
    PopupWindows popup;
    popup.button1.visible = false;
    popup.button3.visible = false;
    const auto layout = layoutFrame(popup.frame, popup.children(), 80, 24);
    ASSERT_EQ(layout.children.size(), 2u);
    // Hidden windows get no entry, so the second button moves to index 0, yet its cells are those
    // of the full layout.
    EXPECT_EQ(layout.children[0].handle, popup.button2.handle);
    EXPECT_EQ(layout.children[0].cells, (CellRect{32, 13, 15, 1}));
}

struct SmallCase {
    int columns;
    int rows;
};

class TtyLayoutSmall : public testing::TestWithParam<SmallCase> {};

// However small the terminal, the buttons stay inside it, apart and in their
// order, and nothing overlaps them.
TEST_P(TtyLayoutSmall, ButtonsStayVisibleAndApart)
{
    PopupWindows popup;
    const auto [columns, rows] = GetParam();
    const auto layout = layoutFrame(popup.frame, popup.children(), columns, rows);
    // Stops the test here if an entry is missing, since the indexes below would run past the end.
    ASSERT_EQ(layout.children.size(), 4u);
    const CellRect screen{0, 0, columns, rows};
    // Lets the first button begin at column 0. From then on each must begin beyond the last column
    // of the one before; touching is allowed.
    int previousEnd = -1;
    for (int i = 0; i < 3; ++i) {
        const CellRect& button = layout.children[i].cells;
        EXPECT_GE(button.width, 1) << i;
        EXPECT_EQ(button.height, 1) << i;
        EXPECT_TRUE(screen.contains(button.column, button.row)) << i << " " << button;
        EXPECT_TRUE(screen.contains(button.column + button.width - 1, button.row)) << i << " " << button;
        EXPECT_GT(button.column, previousEnd) << i;
        previousEnd = button.column + button.width - 1;
    }
    const CellRect& message = layout.children[3].cells;
    // Row plus height is the first row below the message. In a single row the buttons are at row
    // 0, so a message there must have height 0.
    EXPECT_LE(message.row + message.height, layout.children[0].cells.row);
}

// 51x9 fits the full box exactly and 50x8 is one short both ways. 6x1 leaves two columns per
// button.
INSTANTIATE_TEST_SUITE_P(Sizes, TtyLayoutSmall,
                         testing::Values(SmallCase{40, 10}, SmallCase{80, 24}, SmallCase{51, 9}, SmallCase{50, 8},
                                         SmallCase{30, 6}, SmallCase{20, 4}, SmallCase{12, 3}, SmallCase{9, 2},
                                         SmallCase{6, 1}),
                         [](const testing::TestParamInfo<SmallCase>& row) {
                             // Test names take letters, digits and underscores, hence the x
                             // between the numbers.
                             return std::to_string(row.param.columns) + "x" + std::to_string(row.param.rows);
                         });

TEST(TtyLayout, NarrowTerminalScalesTheSlots)
{
    PopupWindows popup;
    const auto layout = layoutFrame(popup.frame, popup.children(), 40, 10);
    // The width of 51 does not fit and shrinks to the terminal's 40, while the height of 9 fits
    // into 10 rows and stays. A button's 15 columns scale to about 11, so 10 is a loose lower
    // bound.
    EXPECT_EQ(layout.box.width, 40);
    EXPECT_EQ(layout.box.height, 9);
    EXPECT_GE(layout.children[0].cells.width, 10);
}

TEST(TtyLayout, EmptyTerminalLaysOutNothing)
{
    PopupWindows popup;
    const auto layout = layoutFrame(popup.frame, popup.children(), 0, 0);
    EXPECT_TRUE(layout.children.empty());
    EXPECT_FALSE(layout.border);
}

}  // namespace
