#include "platform/wayland/text_drawing.h"
#include "platform/text/text_renderer.h"
#include "platform/wayland/painter.h"

namespace platform::wayland {
namespace {

// Wayland has no resolution setting of its own: 96 dpi at scale 1, as
// every toolkit takes it, and the scale for the rest.
constexpr double logicalDpi = 96.0;

}  // namespace

std::unique_ptr<TextDrawing> TextDrawing::open()
{
    auto engine = text::TextEngine::create();
    if (!engine)
        return nullptr;
    return std::unique_ptr<TextDrawing>(new TextDrawing(std::move(engine)));
}

text::Font* TextDrawing::systemFont(double scale)
{
    return font(FontRequest{10, "", false, false}, scale);
}

text::Font* TextDrawing::font(const FontRequest& request, double scale)
{
    return textEngine->openFont(request, text::FontScale{logicalDpi, scale});
}

void TextDrawing::draw(pixman_image_t* target, std::uint32_t colour, const text::TextLayout& layout, int x, int y,
                       const PixelRect& clip)
{
    text::PixelBuffer buffer{pixman_image_get_data(target), pixman_image_get_width(target),
                             pixman_image_get_height(target), pixman_image_get_stride(target)};
    const text::TextBox area{clip.x, clip.y, clip.width, clip.height};
    text::drawLayout(buffer, layout, x, y, text::opaque(colour), area);
    // The underline is a box like any other, inside the same clip.
    if (const auto& line = layout.underline)
        text::fillBox(buffer, text::TextBox{x + line->x, y + line->y, line->width, line->height},
                      text::opaque(colour), area);
}

}  // namespace platform::wayland
