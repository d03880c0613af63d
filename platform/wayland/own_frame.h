// The frame the popup draws around itself where the compositor draws none
// (no xdg-decoration, a compositor that asks for client-side decorations,
// or the overlay layer of a system-modal popup): a border and a title bar
// with the title and a close box, so it can still be moved and closed.
#pragma once

#include "platform/text/text_engine.h"
#include "platform/wayland/painter.h"

#include <string_view>

namespace platform::wayland {

// The parts of a surface, all in surface coordinates (origin top left).
struct FrameLayout {
    int border = 0;
    int titleHeight = 0;
    int contentWidth = 0;
    int contentHeight = 0;

    int contentX() const { return border; }
    int contentY() const { return border + titleHeight; }
    int width() const { return contentWidth + 2 * border; }
    int height() const { return contentHeight + titleHeight + 2 * border; }
    bool framed() const { return titleHeight > 0; }
    // The close box: a square at the right end of the title bar.
    int closeBoxSize() const { return titleHeight > 6 ? titleHeight - 6 : titleHeight; }
    int closeBoxX() const { return width() - border - 3 - closeBoxSize(); }
    int closeBoxY() const { return border + 3; }
};

enum class FramePart : unsigned char { content, titleBar, closeBox, border, outside };

// No frame (the compositor decorates) or one whose title bar fits a line
// of a font of the given height.
FrameLayout unframed(int contentWidth, int contentHeight);
FrameLayout framed(int contentWidth, int contentHeight, int titleTextHeight);

FramePart framePartAt(const FrameLayout& layout, double x, double y);

// Paints border and title bar over the whole surface; the content is painted after.
void paintFrame(Painter& painter, text::Font& titleFont, const FrameLayout& layout, std::u32string_view title,
                bool active, bool closePressed);

}  // namespace platform::wayland
