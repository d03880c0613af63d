// The frame the popup draws where the compositor draws none: its parts and
// where a point falls.
#include <gtest/gtest.h>

#include "platform/wayland/own_frame.h"

#include <string>

namespace {

using platform::wayland::FrameLayout;
using platform::wayland::FramePart;
using platform::wayland::framed;
using platform::wayland::framePartAt;
using platform::wayland::unframed;

// Checks the frame's geometry and the mapping of points to its parts. A FrameLayout comes from
// framed or unframed, and framePartAt answers for a point in that layout's coordinates. The first
// two tests build their own layouts; the point table and the close box test share the file-level
// one, so their coordinates follow the sizes it works out.
TEST(WaylandOwnFrame, SurroundsTheContent)
{
    const FrameLayout layout = framed(300, 120, 14);
    EXPECT_TRUE(layout.framed());
    EXPECT_EQ(layout.contentWidth, 300);
    EXPECT_EQ(layout.contentHeight, 120);
    EXPECT_EQ(layout.width(), 300 + 2 * layout.border);
    // The bar adds to the height once, the border twice: above the bar and below the content.
    EXPECT_EQ(layout.height(), 120 + layout.titleHeight + 2 * layout.border);
    EXPECT_GE(layout.titleHeight, 14) << "the title's line fits the bar";
    EXPECT_EQ(layout.contentY(), layout.border + layout.titleHeight);
}

TEST(WaylandOwnFrame, NoneWhereTheCompositorDrawsIt)
{
    const FrameLayout layout = unframed(300, 120);
    EXPECT_FALSE(layout.framed());
    EXPECT_EQ(layout.width(), 300);
    EXPECT_EQ(layout.height(), 120);
    EXPECT_EQ(framePartAt(layout, 0, 0), FramePart::content);
    // Edges are half-open: in a width of 300, x 299.5 is still content and x 300 is not.
    EXPECT_EQ(framePartAt(layout, 299.5, 119.5), FramePart::content);
    EXPECT_EQ(framePartAt(layout, 300, 10), FramePart::outside);
}

struct PointCase {
    const char* name;
    double x;
    double y;
    FramePart part;
};

// A 300 x 120 content under a bar for 14-pixel text.
const FrameLayout layout = framed(300, 120, 14);
// Objects at file level are set up in the order written, so layout must stay above these and the
// table. Dividing by 2.0 keeps the half pixel of an odd box size.
const double closeX = layout.closeBoxX() + layout.closeBoxSize() / 2.0;
const double closeY = layout.closeBoxY() + layout.closeBoxSize() / 2.0;

// Several points sit close to a boundary: height() - 0.5 is still the bottom border, height()
// itself is outside.
const PointCase pointCases[] = {
    {"content_top_left", double(layout.contentX()), double(layout.contentY()), FramePart::content},
    {"content_bottom_right", layout.contentX() + 299.9, layout.contentY() + 119.9, FramePart::content},
    {"title_bar", 40, layout.border + 2.0, FramePart::titleBar},
    {"close_box", closeX, closeY, FramePart::closeBox},
    {"beside_close_box", layout.closeBoxX() - 1.0, closeY, FramePart::titleBar},
    {"left_border", 0.5, 60, FramePart::border},
    {"bottom_border", 100, layout.height() - 0.5, FramePart::border},
    {"left_of_it", -0.5, 60, FramePart::outside},
    {"below_it", 100, double(layout.height()), FramePart::outside},
};

class WaylandOwnFramePoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(WaylandOwnFramePoints, FallOnTheirPart)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(framePartAt(layout, c.x, c.y), c.part);
}

INSTANTIATE_TEST_SUITE_P(Points, WaylandOwnFramePoints, ::testing::ValuesIn(pointCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(WaylandOwnFrame, TheCloseBoxSitsInsideTheBar)
{
    EXPECT_GE(layout.closeBoxY(), layout.border);
    // The content starts where the bar ends, so contentY() is the lowest the box may reach.
    EXPECT_LE(layout.closeBoxY() + layout.closeBoxSize(), layout.contentY());
    EXPECT_LE(layout.closeBoxX() + layout.closeBoxSize(), layout.width() - layout.border);
    EXPECT_GT(layout.closeBoxSize(), 8) << "big enough to hit";
}

}  // namespace
