// Arbitrary bytes through the text engine as the displays use it: decoded
// and made visible by the shared rules, laid out (shaped, reordered, broken,
// cut short, underlined) at a width, alignment and scale the input chooses,
// measured and drawn into a small buffer. Each layout is checked against
// what holds for any text, so a fault shows as an abort, not only as a
// crash or a sanitizer report.
#include "platform/shown_text/shown_text.h"
#include "platform/text/text_engine.h"
#include "platform/text/text_renderer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace platform::text;

void require(bool condition)
{
    if (!condition) std::abort();
}

TextEngine& engine()
{
    static const std::unique_ptr<TextEngine> made = [] {
        TextEngine::Options options;
        options.faceCache = nullptr;  // no cache file written by fuzzing
        return TextEngine::create(std::move(options));
    }();
    require(made != nullptr);
    return *made;
}

void checkLayout(const TextLayout& layout, std::size_t textSize, const LayoutOptions& options)
{
    std::size_t glyphs = 0;
    std::size_t previousEnd = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const LayoutLine& line = layout.lines[i];
        require(line.begin <= line.end && line.end <= textSize);
        require(line.begin >= previousEnd);
        require(line.firstGlyph == glyphs);
        require(line.top == static_cast<int>(i) * layout.lineHeight);
        require(line.width <= layout.width);
        for (std::size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            const PlacedGlyph& glyph = layout.glyphs.at(g);
            require(glyph.face != nullptr);
            require(glyph.cluster == PlacedGlyph::noCluster || (glyph.cluster >= line.begin && glyph.cluster < line.end));
            require(glyph.cluster != PlacedGlyph::noCluster || line.elided);
        }
        glyphs += line.glyphCount;
        previousEnd = line.end;
    }
    require(glyphs == layout.glyphs.size());
    require(layout.height == static_cast<int>(layout.lines.size()) * layout.lineHeight);
    if (options.maxLines)
        require(layout.lines.size() <= options.maxLines);
    if (textSize > 0 && !options.maxLines)
        require(!layout.lines.empty());
    if (layout.underline)
        require(options.underlined && layout.underline->width >= 0 && layout.underline->height >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first four bytes choose the layout; the rest is the window text.
    if (size < 4) return 0;
    LayoutOptions options;
    options.width = static_cast<int>(data[0]) * 2 - 16;  // narrow, zero and negative widths too
    options.wordBreak = (data[1] & 1) != 0;
    options.ellipsis = (data[1] & 2) != 0;
    options.alignment = static_cast<Alignment>((data[1] >> 2) % 3);
    options.maxLines = (data[1] >> 4) & 3;
    const double scale = (data[1] & 0x40) ? 1.5 : (data[1] & 0x80) ? 2.0 : 1.0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    const bool button = (data[2] & 1) != 0;

    std::u32string text;
    if (button) {
        const platform::ButtonLabel label = platform::buttonLabel(bytes);
        text = label.text;
        options.underlined = label.underlined;
    } else {
        text = platform::messageText(bytes);
        if (data[2] & 2) options.underlined = data[3];
    }

    Font* font = engine().openFont(platform::FontRequest{10, (data[2] & 4) ? "monospace" : "sans-serif", false, false},
                                   FontScale{96.0, scale});
    require(font != nullptr);
    const TextLayout layout = engine().layout(*font, text, options);
    checkLayout(layout, text.size(), options);
    (void)engine().measure(*font, text);

    std::vector<std::uint32_t> pixels(64 * 24, 0xFFFFFFFF);
    PixelBuffer buffer{pixels.data(), 64, 24, 64 * 4};
    drawLayout(buffer, layout, static_cast<int>(data[3] % 32) - 16, -4, 0xFF000000);
    if (layout.underline) fillBox(buffer, *layout.underline, 0xFF000000);
    for (std::uint32_t pixel : pixels) require((pixel >> 24) == 0xFF);  // blending over opaque stays opaque
    return 0;
}
