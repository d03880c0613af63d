#include "platform/wayland/painter.h"
#include "platform/display/control_lines.h"
#include "platform/display/shown_text.h"
#include "platform/display/text_shaping.h"

#include <algorithm>
#include <cmath>

namespace platform::wayland {

int Painter::pixels(double logical) const
{
    return static_cast<int>(std::lround(logical * scale));
}

int Painter::lineWidth() const
{
    return std::max(1, pixels(1));
}

void Painter::fill(const pixman_color_t& colour, const PixelRect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return;
    pixman_box32_t box{area.x, area.y, area.x + area.width, area.y + area.height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &colour, 1, &box);
}

void Painter::edge(const pixman_color_t& topLeft, const pixman_color_t& bottomRight, const PixelRect& a)
{
    const int line = lineWidth();
    fill(topLeft, {a.x, a.y, a.width - line, line});
    fill(topLeft, {a.x, a.y, line, a.height - line});
    fill(bottomRight, {a.x, a.y + a.height - line, a.width, line});
    fill(bottomRight, {a.x + a.width - line, a.y, line, a.height});
}

void Painter::focusMark(const pixman_color_t& colour, const PixelRect& a)
{
    const int line = lineWidth();
    for (int i = 0; i < a.width; i += 2 * line) {
        fill(colour, {a.x + i, a.y, line, line});
        fill(colour, {a.x + i, a.y + a.height - line, line, line});
    }
    for (int i = 0; i < a.height; i += 2 * line) {
        fill(colour, {a.x, a.y + i, line, line});
        fill(colour, {a.x + a.width - line, a.y + i, line, line});
    }
}

void Painter::cross(const pixman_color_t& colour, const PixelRect& a)
{
    const int line = std::max(1, lineWidth() + lineWidth() / 2);
    const int size = std::min(a.width, a.height);
    for (int i = 0; i + line <= size; ++i) {
        fill(colour, {a.x + i, a.y + i, line, line});
        fill(colour, {a.x + size - line - i, a.y + i, line, line});
    }
}

void Painter::clipTo(const PixelRect& area)
{
    pixman_region32_t region;
    pixman_region32_init_rect(&region, area.x, area.y, static_cast<unsigned>(std::max(0, area.width)),
                              static_cast<unsigned>(std::max(0, area.height)));
    pixman_image_set_clip_region32(target, &region);
    pixman_region32_fini(&region);
}

void Painter::unclip()
{
    pixman_image_set_clip_region32(target, nullptr);
}

void Painter::label(TextFace& font, const pixman_color_t& colour, std::u32string_view text, const PixelRect& area)
{
    clipTo(area);
    const int top = area.y + (area.height - font.height()) / 2;
    font.draw(target, colour, area.x, top + font.ascent(), text);
    unclip();
}

void Painter::pushButton(TextFace& font, const WindowState& state, const PixelRect& area)
{
    clipTo(area);
    fill(shade::face, area);
    const int line = lineWidth();
    PixelRect border = area;
    if ((state.style & BS_DEFAULT) || state.focused) {
        // The button that Enter presses carries a heavier outline.
        edge(shade::dark, shade::dark, border);
        border = {border.x + line, border.y + line, border.width - 2 * line, border.height - 2 * line};
    }
    if (state.pressed) {
        edge(shade::shadow, shade::shadow, border);
    } else {
        edge(shade::light, shade::dark, border);
        edge(shade::face, shade::shadow,
             {border.x + line, border.y + line, border.width - 2 * line, border.height - 2 * line});
    }

    ButtonLabel text = buttonLabel(state.text);
    // The label stays inside the bevel and the focus mark (4 units in); one
    // too wide for that ends in "…" and keeps its underline only where it
    // is still shown.
    const int room = area.width - 2 * pixels(6);
    if (font.measure(text.text) > room) {
        text.text = elided(text.text, room, [&font](std::u32string_view run) { return font.measure(run); });
        if (text.underlined && *text.underlined + 1 >= text.text.size())
            text.underlined.reset();
    }
    const long labelWidth = font.measure(text.text);
    const int shift = state.pressed ? line : 0;
    const int left = area.x + shift + static_cast<int>((area.width - labelWidth) / 2);
    const int top = area.y + (area.height - font.height()) / 2 + shift;
    const int baseline = top + font.ascent();
    const pixman_color_t& ink = (state.style & WS_DISABLED) ? shade::grayText : shade::text;
    font.draw(target, ink, left, baseline, text.text);
    if (text.underlined && *text.underlined < text.text.size()) {
        std::u32string_view shown(text.text);
        const long before = font.measure(shown.substr(0, *text.underlined));
        const long glyph = font.measure(shown.substr(*text.underlined, 1));
        fill(ink, {left + static_cast<int>(before), baseline + std::max(line, font.descent() / 2),
                   static_cast<int>(glyph), line});
    }
    if (state.focused) {
        const int inset = pixels(4);
        focusMark(shade::focus, {area.x + inset, area.y + inset, area.width - 2 * inset, area.height - 2 * inset});
    }
    unclip();
}

void Painter::staticText(TextFace& font, const WindowState& state, const PixelRect& area)
{
    clipTo(area);
    fill(shade::face, area);
    // Whole lines only; when they do not all fit, the last one shown ends in "…".
    const MeasureRun measure = [&font](std::u32string_view run) { return font.measure(run); };
    const std::vector<std::u32string> lines =
        fittedLines(controlLines(state, area.width, measure), area.width, area.height, font.height(), measure);
    const pixman_color_t& ink = (state.style & WS_DISABLED) ? shade::grayText : shade::text;
    int top = area.y;
    for (const auto& line : lines) {
        const long lineWidth = font.measure(line);
        long left = area.x;
        if (state.style & DT_RIGHT)
            left = area.x + area.width - lineWidth;
        else if (state.style & DT_CENTER)
            left = area.x + (area.width - lineWidth) / 2;
        font.draw(target, ink, static_cast<int>(left), top + font.ascent(), line);
        top += font.height();
    }
    unclip();
}

}  // namespace platform::wayland
