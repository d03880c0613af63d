// Drawing the popup into a buffer at the surface's scale: the calm classic
// look of the X11 display, computed in buffer pixels so that lines and text
// stay sharp at any scale.
#pragma once

#include "platform/display.h"
#include "platform/wayland/interim_text.h"

#include <pixman.h>

namespace platform::wayland {

// A rectangle in buffer pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The popup's colours.
namespace shade {
inline constexpr pixman_color_t face{0xdcdc, 0xdada, 0xd5d5, 0xffff};
inline constexpr pixman_color_t light{0xffff, 0xffff, 0xffff, 0xffff};
inline constexpr pixman_color_t shadow{0x9494, 0x9292, 0x8d8d, 0xffff};
inline constexpr pixman_color_t dark{0x3030, 0x3030, 0x3030, 0xffff};
inline constexpr pixman_color_t text{0x1010, 0x1010, 0x1010, 0xffff};
inline constexpr pixman_color_t grayText{0x8080, 0x8080, 0x8080, 0xffff};
inline constexpr pixman_color_t focus{0x2e2e, 0x5c5c, 0xa8a8, 0xffff};
}  // namespace shade

class Painter {
public:
    // scale: buffer pixels per logical pixel.
    Painter(pixman_image_t* picture, double pixelsPerUnit) : target(picture), scale(pixelsPerUnit) {}

    // A logical length in buffer pixels; lines are never thinner than one.
    int pixels(double logical) const;
    int lineWidth() const;

    void fill(const pixman_color_t& colour, const PixelRect& area);
    // A frame of lineWidth: top and left in one colour, bottom and right in another.
    void edge(const pixman_color_t& topLeft, const pixman_color_t& bottomRight, const PixelRect& area);
    // The keyboard focus: a dotted rectangle.
    void focusMark(const pixman_color_t& colour, const PixelRect& area);
    // A cross (the close box's mark).
    void cross(const pixman_color_t& colour, const PixelRect& area);

    // Controls, each painting the whole of its area; nothing outside it.
    void pushButton(TextFace& font, const WindowState& state, const PixelRect& area);
    void staticText(TextFace& font, const WindowState& state, const PixelRect& area);
    // One line of text centred vertically in area, starting at its left.
    void label(TextFace& font, const pixman_color_t& colour, std::u32string_view text, const PixelRect& area);

private:
    void clipTo(const PixelRect& area);
    void unclip();

    pixman_image_t* target;
    double scale;
};

}  // namespace platform::wayland
