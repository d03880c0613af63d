/*
 * Works out the frame the popup draws for itself, tells which part a point falls on and paints it.
 * Hit testing and painting both take their positions from the same FrameLayout, so what is clicked
 * matches what is drawn.
 */
#include "platform/wayland/own_frame.h"

namespace platform::wayland {

FrameLayout unframed(int contentWidth, int contentHeight)
{
    return FrameLayout{0, 0, contentWidth, contentHeight};
}

FrameLayout framed(int contentWidth, int contentHeight, int titleTextHeight)
{
    // A text height of 16 gives a title bar of 24, content starting at y 26 and a close box of 18.
    return FrameLayout{2, titleTextHeight + 8, contentWidth, contentHeight};
}

FramePart framePartAt(const FrameLayout& layout, double x, double y)
{
    if (x < 0 || y < 0 || x >= layout.width() || y >= layout.height())
        return FramePart::outside;
    const double contentX = x - layout.contentX();
    const double contentY = y - layout.contentY();
    // Tested before framed(), since an unframed surface has content too.
    if (contentX >= 0 && contentY >= 0 && contentX < layout.contentWidth && contentY < layout.contentHeight)
        return FramePart::content;
    if (!layout.framed())
        return FramePart::outside;
    const int box = layout.closeBoxSize();
    // The close box lies inside the title bar, so it must be tested first.
    if (x >= layout.closeBoxX() && x < layout.closeBoxX() + box && y >= layout.closeBoxY()
        && y < layout.closeBoxY() + box)
        return FramePart::closeBox;
    if (y >= layout.border && y < layout.contentY() && x >= layout.border && x < layout.width() - layout.border)
        return FramePart::titleBar;
    return FramePart::border;
}

void paintFrame(Painter& painter, text::Font& titleFont, const FrameLayout& layout, std::u32string_view title,
                bool active, bool closePressed)
{
    if (!layout.framed())
        return;
    const PixelRect whole = painter.area(0, 0, layout.width(), layout.height());
    const PixelRect bar =
        painter.area(layout.border, layout.border, layout.width() - 2 * layout.border, layout.titleHeight);
    const Palette& colours = painter.palette;
    // Fills everything dark; the bar and the content painted later cover all but the border.
    painter.fill(colours.dark, whole);
    painter.fill(active ? colours.titleBar : colours.inactiveTitleBar, bar);

    const int box = layout.closeBoxSize();
    const PixelRect closeBox = painter.area(layout.closeBoxX(), layout.closeBoxY(), box, box);
    painter.fill(colours.face, closeBox);
    // Swapping the two edge colours makes the box look pressed in.
    if (closePressed)
        painter.edge(colours.shadow, colours.light, closeBox);
    else
        painter.edge(colours.light, colours.shadow, closeBox);
    const int inset = painter.pixels(box / 4.0 + 1);
    painter.cross(colours.text, {closeBox.x + inset, closeBox.y + inset, closeBox.width - 2 * inset,
                                 closeBox.height - 2 * inset});

    const int textLeft = painter.pixels(layout.border + 6);
    // The title's area ends 4 logical pixels before the close box.
    painter.label(titleFont, colours.titleText, title,
                  {textLeft, bar.y, closeBox.x - painter.pixels(4) - textLeft, bar.height});
}

}  // namespace platform::wayland
