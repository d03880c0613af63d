/*
 * Paints boxes and laid-out text in one of two ways: as RENDER requests on a Picture, or as writes
 * into a pixel array in this process. The first needs no closing step, while the second reaches
 * the server only when put converts the array to the visual's pixel values and sends it. In both,
 * text draws the glyphs and then hands any underline, moved by the text's origin, to fill.
 */
#include "platform/x11/canvas.h"
#include "platform/text/text_renderer.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <climits>

namespace platform::x11 {
namespace {

// Clamped because a bare cast would wrap: 40000 would land at -25536 instead of 32767.
short coordinate(int value)
{
    return static_cast<short>(std::clamp(value, SHRT_MIN, SHRT_MAX));
}

unsigned short extent(int value)
{
    return static_cast<unsigned short>(std::clamp(value, 0, USHRT_MAX));
}

}  // namespace

void RenderCanvas::fill(const Colour& colour, int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        XRenderFillRectangle(dpy, PictOpSrc, picture, &colour.render, coordinate(x), coordinate(y), extent(width),
                             extent(height));
}

void RenderCanvas::text(const Colour& colour, const text::TextLayout& layout, int x, int y)
{
    sets.draw(picture, colour.render, layout, x, y);
    if (const auto& line = layout.underline)
        fill(colour, x + line->x, y + line->y, line->width, line->height);
}

// Negative sizes become 0. The array is sized from the clamped members, which are declared before
// it and so are set first.
MemoryCanvas::MemoryCanvas(int pixelsWide, int pixelsHigh)
    : width(std::max(pixelsWide, 0)), height(std::max(pixelsHigh, 0)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u)
{
}

void MemoryCanvas::fill(const Colour& colour, int x, int y, int boxWidth, int boxHeight)
{
    text::PixelBuffer buffer{pixels.data(), width, height, width * 4};
    if (boxWidth > 0 && boxHeight > 0)
        text::fillBox(buffer, text::TextBox{x, y, boxWidth, boxHeight}, text::opaque(colour.rgb));
}

void MemoryCanvas::text(const Colour& colour, const text::TextLayout& layout, int x, int y)
{
    text::PixelBuffer buffer{pixels.data(), width, height, width * 4};
    text::drawLayout(buffer, layout, x, y, text::opaque(colour.rgb));
    if (const auto& line = layout.underline)
        fill(colour, x + line->x, y + line->y, line->width, line->height);
}

bool MemoryCanvas::suits(const Visual& visual)
{
    return visual.c_class == TrueColor;
}

bool MemoryCanvas::put(::Display* display, Drawable target, Visual* visual, int depth) const
{
    if (width == 0 || height == 0)
        return true;
    // Created without data because Xlib works out bytes_per_line here: three 16-bit pixels take 6
    // bytes, padded to 8.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image)
        return false;
    std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
    image->data = data.data();
    // XPutPixel stores each value in the image's own depth and byte order.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            XPutPixel(image, x, y, trueColourPixel(*visual, pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF));
    const GC gc = XCreateGC(display, target, 0, nullptr);
    if (gc) {
        XPutImage(display, target, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFreeGC(display, gc);
    }
    // XDestroyImage would otherwise free this memory, and the vector would free it again.
    image->data = nullptr;  // the vector's
    XDestroyImage(image);
    return gc != nullptr;
}

}  // namespace platform::x11
