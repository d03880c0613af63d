// Drawing the popup into a buffer at the surface's scale: the calm classic
// look of the X11 display, in the palette it is given (platform/display/palette.h),
// computed in buffer pixels so that lines and text stay sharp at any scale.
#pragma once

#include "platform/display.h"
#include "platform/display/palette.h"
#include "platform/text/text_engine.h"

#include <pixman.h>

#include <cstdint>
#include <string_view>

namespace platform::wayland {

class TextDrawing;

// A rectangle in buffer pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Painter {
public:
    // scale: buffer pixels per logical pixel; fonts given to it are opened at that scale.
    Painter(pixman_image_t* picture, double pixelsPerUnit, TextDrawing& drawing, const Palette& colours)
        : palette(colours), target(picture), scale(pixelsPerUnit), text(drawing)
    {
    }

    const Palette& palette;

    // A logical length in buffer pixels; lines are never thinner than one.
    int pixels(double logical) const;
    int lineWidth() const;
    // A rectangle of logical units in buffer pixels: edges are rounded, so
    // that neighbouring rectangles meet without a gap.
    PixelRect area(double x, double y, double width, double height) const;

    // Colours are 0xRRGGBB.
    void fill(std::uint32_t colour, const PixelRect& area);
    // A frame of lineWidth: top and left in one colour, bottom and right in another.
    void edge(std::uint32_t topLeft, std::uint32_t bottomRight, const PixelRect& area);
    // The keyboard focus: a dotted rectangle.
    void focusMark(std::uint32_t colour, const PixelRect& area);
    // A cross (the close box's mark).
    void cross(std::uint32_t colour, const PixelRect& area);

    // Controls, each painting the whole of its area and nothing outside it.
    // enterPresses: the push button is the one Enter presses
    // (platform/display/enter_button.h), which carries the heavier outline.
    void pushButton(text::Font& font, const WindowState& state, bool enterPresses, const PixelRect& area);
    void staticText(text::Font& font, const WindowState& state, const PixelRect& area);
    // One line of text, vertically centred in area from its left edge,
    // ending in "…" where it is wider.
    void label(text::Font& font, std::uint32_t colour, std::u32string_view line, const PixelRect& area);

private:
    pixman_image_t* target;
    double scale;
    TextDrawing& text;
};

}  // namespace platform::wayland
