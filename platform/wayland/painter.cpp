/*
 * Paints buttons, static text, labels and simple marks into a pixman image, counting in buffer
 * pixels. Logical lengths are first converted by pixels() and area(); frames, dots and crosses
 * then come down to solid boxes drawn by fill(). Text goes another way: the shared engine lays it
 * out, and TextDrawing draws it clipped to the control's area. Later strokes overwrite earlier
 * ones, so a control's background has to come first.
 */
#include "platform/wayland/painter.h"
#include "platform/text/control_text.h"
#include "platform/wayland/text_drawing.h"

#include <algorithm>
#include <cmath>

namespace platform::wayland {
namespace {

// The room a label keeps from the button's edges: inside its bevels and
// its focus mark, which is drawn four units in.
constexpr double labelMargin = 6;

pixman_color_t pixmanColour(std::uint32_t rgb)
{
    // Multiplying by 0x101 repeats the byte in both halves, so the full 16-bit range is reached:
    // 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
    const auto channel = [rgb](int shift) { return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 0x101); };
    return pixman_color_t{channel(16), channel(8), channel(0), 0xffff};
}

}  // namespace

int Painter::pixels(double logical) const
{
    return static_cast<int>(std::lround(logical * scale));
}

int Painter::lineWidth() const
{
    return std::max(1, pixels(1));
}

PixelRect Painter::area(double x, double y, double width, double height) const
{
    const int left = pixels(x), top = pixels(y);
    // The width is the distance between two rounded edges, not a rounded width. At scale 1.5, x =
    // 1 and width = 1 give edges 2 and 3, so the next rectangle starts exactly at 3; rounding the
    // width alone would give 2 and overlap it.
    return PixelRect{left, top, pixels(x + width) - left, pixels(y + height) - top};
}

void Painter::fill(std::uint32_t colour, const PixelRect& area)
{
    // Insets taken from a small control can leave nothing, or less than nothing; such a rectangle
    // draws nothing.
    if (area.width <= 0 || area.height <= 0)
        return;
    const pixman_color_t value = pixmanColour(colour);
    // A pixman box holds two corners, the second one exclusive.
    const pixman_box32_t box{area.x, area.y, area.x + area.width, area.y + area.height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &value, 1, &box);
}

void Painter::edge(std::uint32_t topLeft, std::uint32_t bottomRight, const PixelRect& a)
{
    const int line = lineWidth();
    // The top and left strips stop one line short, which leaves the top right and bottom left
    // corners to the second colour.
    fill(topLeft, {a.x, a.y, a.width - line, line});
    fill(topLeft, {a.x, a.y, line, a.height - line});
    fill(bottomRight, {a.x, a.y + a.height - line, a.width, line});
    fill(bottomRight, {a.x + a.width - line, a.y, line, a.height});
}

void Painter::focusMark(std::uint32_t colour, const PixelRect& a)
{
    const int line = lineWidth();
    // One dot, then a gap of the same size: with a line of 1 and a width of 10, dots start at 0,
    // 2, 4, 6 and 8.
    for (int i = 0; i < a.width; i += 2 * line) {
        fill(colour, {a.x + i, a.y, line, line});
        fill(colour, {a.x + i, a.y + a.height - line, line, line});
    }
    for (int i = 0; i < a.height; i += 2 * line) {
        fill(colour, {a.x, a.y + i, line, line});
        fill(colour, {a.x + a.width - line, a.y + i, line, line});
    }
}

void Painter::cross(std::uint32_t colour, const PixelRect& a)
{
    // Half as thick again as a normal line, in whole pixels: 1 stays 1, 2 becomes 3.
    const int line = std::max(1, lineWidth() + lineWidth() / 2);
    const int size = std::min(a.width, a.height);
    // Each step moves a small square one pixel along both diagonals of the largest square that
    // fits at the area's top left.
    for (int i = 0; i + line <= size; ++i) {
        fill(colour, {a.x + i, a.y + i, line, line});
        fill(colour, {a.x + size - line - i, a.y + i, line, line});
    }
}

void Painter::label(text::Font& font, std::uint32_t colour, std::u32string_view line, const PixelRect& area)
{
    text::LayoutOptions options;
    options.width = area.width;
    options.ellipsis = true;
    const text::TextLayout layout = text.engine().layout(font, line, options);
    text.draw(target, colour, layout, area.x, area.y + (area.height - layout.lineHeight) / 2, area);
}

void Painter::pushButton(text::Font& font, const WindowState& state, bool enterPresses, const PixelRect& area)
{
    fill(palette.face, area);
    const int line = lineWidth();
    PixelRect border = area;
    if (enterPresses) {
        edge(palette.outline, palette.outline, border);
        // The heavier outline takes one line from each side, and the bevel is drawn inside it.
        border = {border.x + line, border.y + line, border.width - 2 * line, border.height - 2 * line};
    }
    if (state.pressed) {
        edge(palette.shadow, palette.shadow, border);
    } else {
        edge(palette.light, palette.dark, border);
        // The inner ring's top and left have the background's colour, so only its shadow at the
        // bottom and right shows.
        edge(palette.face, palette.shadow,
             {border.x + line, border.y + line, border.width - 2 * line, border.height - 2 * line});
    }

    // Centred between the margins; a label wider than that ends in "…".
    const int margin = pixels(labelMargin);
    const text::TextLayout label = text::layoutButtonLabel(text.engine(), font, state, area.width - 2 * margin);
    const int shift = state.pressed ? line : 0;
    const int top = area.y + (area.height - label.lineHeight) / 2 + shift;
    const std::uint32_t ink = (state.style & WS_DISABLED) ? palette.grayText : palette.text;
    text.draw(target, ink, label, area.x + margin + shift, top, area);
    if (state.focused) {
        // Measured from the whole area, not from border, so the mark stays in place whether or not
        // the button has the outline.
        const int inset = pixels(4);
        focusMark(palette.focus, {area.x + inset, area.y + inset, area.width - 2 * inset, area.height - 2 * inset});
    }
}

void Painter::staticText(text::Font& font, const WindowState& state, const PixelRect& area)
{
    fill(palette.face, area);
    // Whole lines only; when they do not all fit, the last one shown ends in "…".
    const text::TextLayout message = text::layoutStaticText(text.engine(), font, state, area.width, area.height);
    text.draw(target, (state.style & WS_DISABLED) ? palette.grayText : palette.text, message, area.x, area.y, area);
}

}  // namespace platform::wayland
