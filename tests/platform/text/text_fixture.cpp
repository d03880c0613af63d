/*
 * Builds the engine that the text tests share and flattens its layouts into strings and vectors
 * they can compare. Suite set-up must run before font() or layout(), as both dereference the
 * static engine; the helpers that read a finished layout don't touch it.
 */
#include "text_fixture.h"

#include "platform/shown_text/text_decoding.h"


#include <algorithm>
#include <set>

namespace textfixture {

using namespace platform::text;

std::unique_ptr<TextEngine> TextFixture::engine;

void TextFixture::SetUpTestSuite()
{
    if (!engine) {
        TextEngine::Options options;
        options.faceCache = nullptr;  // every face from fontconfig, the user's cache untouched
        engine = TextEngine::create(std::move(options));
    }
    // A failure returns from here, so font() below never meets a null engine.
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(familyOf(font().primaryFace()), "DejaVu Sans") << "install fonts-dejavu-core";
}

Font& TextFixture::font(double scale)
{
    Font* opened = engine->openFont(platform::FontRequest{10, "DejaVu Sans", false, false}, FontScale{96.0, scale});
    if (!opened)
        std::abort();  // SetUpTestSuite has checked that it opens
    return *opened;
}

TextLayout TextFixture::layout(std::u32string_view text, LayoutOptions options)
{
    // Zero is replaced by 10000, so a zero-wide box never reaches the engine through this helper.
    if (options.width == 0)
        options.width = 10000;
    return engine->layout(font(), text, options);
}

std::u32string visualOrder(const TextLayout& layout, std::u32string_view text, std::size_t line)
{
    std::u32string order;
    const LayoutLine& shown = layout.lines.at(line);
    std::uint32_t previous = PlacedGlyph::noCluster;
    for (std::size_t g = shown.firstGlyph; g < shown.firstGlyph + shown.glyphCount; ++g) {
        const std::uint32_t cluster = layout.glyphs[g].cluster;
        // Neighbouring glyphs of one cluster add one character: clusters 0, 2, 2, 5 over e, acute,
        // a, diaeresis, acute, x give "eax". The size check keeps the index inside the text.
        if (cluster != previous && cluster < text.size())
            order += text[cluster];
        previous = cluster;
    }
    return order;
}

std::vector<std::size_t> clusterStarts(const TextLayout& layout, std::size_t line)
{
    const LayoutLine& shown = layout.lines.at(line);
    // Right-to-left glyphs come with falling clusters; the set sorts them and drops repeats, and
    // callers binary-search the result.
    std::set<std::size_t> starts;
    for (std::size_t g = shown.firstGlyph; g < shown.firstGlyph + shown.glyphCount; ++g)
        if (layout.glyphs[g].cluster != PlacedGlyph::noCluster)
            starts.insert(layout.glyphs[g].cluster);
    return {starts.begin(), starts.end()};
}

std::string familyOf(const FontFace& face)
{
    const auto family = platform::text::ValueReading{face.values()}.text(platform::text::object::family);
    // A face without a family gives an empty string.
    return family ? std::string(*family) : std::string();
}

std::string utf8(std::u32string_view text) { return platform::toUtf8(text); }

}  // namespace textfixture
