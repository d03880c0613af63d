// Glyphs blended into memory the way XRender composites them: with the
// coverage as a mask, source over destination, in 8-bit arithmetic.
#include "platform/text/text_renderer.h"
#include "platform/fonts/engine_face.h"

#include <algorithm>
#include <vector>

namespace platform::text {
namespace {

// x × y / 255, rounded, as pixman multiplies 8-bit values.
std::uint32_t multiply(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Premultiplied source over destination.
std::uint32_t over(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t remaining = 255 - channel(source, 24);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= std::min<std::uint32_t>(255, channel(source, shift) + multiply(channel(destination, shift), remaining))
                  << shift;
    return result;
}

std::uint32_t premultiplied(std::uint32_t colour)
{
    const std::uint32_t alpha = channel(colour, 24);
    return (alpha << 24) | (multiply(channel(colour, 16), alpha) << 16) | (multiply(channel(colour, 8), alpha) << 8)
           | multiply(channel(colour, 0), alpha);
}

// Every channel of a premultiplied pixel times a coverage.
std::uint32_t masked(std::uint32_t pixel, std::uint32_t coverage)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= multiply(channel(pixel, shift), coverage) << shift;
    return result;
}

struct Area {
    int left, top, right, bottom;
};

Area bounds(const PixelBuffer& target, const std::optional<TextBox>& clip)
{
    Area area{0, 0, target.width, target.height};
    if (clip) {
        area.left = std::max(area.left, clip->x);
        area.top = std::max(area.top, clip->y);
        area.right = std::min(area.right, clip->x + clip->width);
        area.bottom = std::min(area.bottom, clip->y + clip->height);
    }
    return area;
}

std::uint32_t& pixelAt(PixelBuffer& target, int x, int y)
{
    auto* row = reinterpret_cast<std::uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(y) * target.stride;
    return reinterpret_cast<std::uint32_t*>(row)[x];
}

// The glyphs' coverage is added up first (saturating, as XRender adds
// glyphs into one mask) and blended once, so that where two glyphs overlap
// (the joins of Arabic letters) the pixel is what the X11 display's RENDER
// glyph sets draw there too.
class Mask {
public:
    explicit Mask(const Area& covered)
        : area(covered), width(std::max(0, covered.right - covered.left)),
          coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(0, covered.bottom - covered.top)))
    {
    }

    void add(const GlyphImage& image, int originX, int originY)
    {
        forEachPixel(image, originX, originY, [&](int x, int y, std::size_t at) {
            std::uint8_t& value = coverage[static_cast<std::size_t>((y - area.top) * width + (x - area.left))];
            value = static_cast<std::uint8_t>(std::min(255, value + image.coverage[at]));
        });
    }

    void blend(PixelBuffer& target, std::uint32_t source) const
    {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (const std::uint32_t value = coverage[static_cast<std::size_t>((y - area.top) * width + (x - area.left))])
                    pixelAt(target, x, y) = over(masked(source, value), pixelAt(target, x, y));
    }

    // Calls visit(x, y, index in the image) for each of the image's pixels inside the area.
    template <typename Visit>
    void forEachPixel(const GlyphImage& image, int originX, int originY, Visit&& visit) const
    {
        const int left = originX + image.left;
        const int top = originY - image.top;
        const int fromX = std::max(area.left, left), toX = std::min(area.right, left + image.width);
        const int fromY = std::max(area.top, top), toY = std::min(area.bottom, top + image.height);
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                visit(x, y, static_cast<std::size_t>((y - top) * image.width + (x - left)));
    }

private:
    Area area;
    int width;
    std::vector<std::uint8_t> coverage;
};

}  // namespace

void drawLayout(PixelBuffer& target, const TextLayout& layout, int x, int y, std::uint32_t colour,
                std::optional<TextBox> clip)
{
    if (!target.pixels)
        return;
    Mask mask(bounds(target, clip));
    std::vector<std::pair<const GlyphImage*, const PlacedGlyph*>> colourGlyphs;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        // Every face of a layout is the engine's own.
        auto* face = const_cast<EngineFace*>(static_cast<const EngineFace*>(glyph.face));
        const GlyphImage* image = face ? face->image(glyph.glyph) : nullptr;
        if (image && image->colours.empty())
            mask.add(*image, x + glyph.x, y + glyph.y);
        else if (image)
            colourGlyphs.emplace_back(image, &glyph);
    }
    mask.blend(target, premultiplied(colour));
    for (const auto& entry : colourGlyphs) {
        const GlyphImage& image = *entry.first;
        mask.forEachPixel(image, x + entry.second->x, y + entry.second->y, [&](int px, int py, std::size_t at) {
            pixelAt(target, px, py) = over(image.colours[at], pixelAt(target, px, py));
        });
    }
}

void fillBox(PixelBuffer& target, const TextBox& box, std::uint32_t colour, std::optional<TextBox> clip)
{
    if (!target.pixels)
        return;
    Area area = bounds(target, box);
    if (clip) {
        const Area inside = bounds(target, clip);
        area = {std::max(area.left, inside.left), std::max(area.top, inside.top), std::min(area.right, inside.right),
                std::min(area.bottom, inside.bottom)};
    }
    const std::uint32_t source = premultiplied(colour);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixelAt(target, x, y) = over(source, pixelAt(target, x, y));
}

}  // namespace platform::text
