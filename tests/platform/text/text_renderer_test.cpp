// The software renderer: glyphs blended in the text's colour where the
// layout places them, inside the clip, over what the buffer holds.
#include "text_fixture.h"

#include "platform/text/text_renderer.h"

#include <algorithm>

namespace {

using namespace platform::text;

constexpr std::uint32_t ground = 0xFFDCDAD5;
constexpr std::uint32_t ink = 0xFF101010;

struct Canvas {
    Canvas(int w, int h) : pixels(static_cast<std::size_t>(w * h), ground), buffer{pixels.data(), w, h, w * 4} {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * buffer.width + x)]; }
    // The box around every pixel that is not the ground.
    TextBox inked() const
    {
        int left = buffer.width, top = buffer.height, right = -1, bottom = -1;
        for (int y = 0; y < buffer.height; ++y)
            for (int x = 0; x < buffer.width; ++x)
                if (at(x, y) != ground) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right < 0 ? TextBox{} : TextBox{left, top, right - left + 1, bottom - top + 1};
    }
    std::vector<std::uint32_t> pixels;
    PixelBuffer buffer;
};

using TextRenderer = textfixture::TextFixture;

TEST_F(TextRenderer, DrawsTheGlyphsWhereTheLayoutPlacesThem)
{
    for (const std::u32string text : {U"Hello", U"שלום", U"مرحبا"}) {
        const TextLayout shaped = layout(text);
        Canvas canvas(200, 40);
        drawLayout(canvas.buffer, shaped, 10, 5, ink);
        const TextBox inked = canvas.inked();
        // Ink lies within the line's box (a glyph may reach a pixel beyond its advance).
        EXPECT_GE(inked.x, 10 - 1) << textfixture::utf8(text);
        EXPECT_LE(inked.x + inked.width, 10 + shaped.width + 2) << textfixture::utf8(text);
        EXPECT_GE(inked.y, 5);
        EXPECT_LE(inked.y + inked.height, 5 + shaped.height + 1);
        EXPECT_GT(inked.width, shaped.width / 2);
        // The darkest pixels are the text's colour.
        EXPECT_TRUE(std::ranges::count(canvas.pixels, ink) > 0) << textfixture::utf8(text);
    }
}

TEST_F(TextRenderer, StaysInsideTheClipAndTheBuffer)
{
    const TextLayout shaped = layout(U"Clipped text");
    Canvas canvas(40, 12);
    drawLayout(canvas.buffer, shaped, -5, -3, ink, TextBox{5, 2, 20, 6});
    const TextBox inked = canvas.inked();
    EXPECT_GE(inked.x, 5);
    EXPECT_GE(inked.y, 2);
    EXPECT_LE(inked.x + inked.width, 25);
    EXPECT_LE(inked.y + inked.height, 8);
}

// Anti-aliased edges are blends of ink and ground, never beyond either.
TEST_F(TextRenderer, BlendsEdgesBetweenInkAndGround)
{
    Canvas canvas(100, 30);
    drawLayout(canvas.buffer, layout(U"Soft"), 2, 2, ink);
    bool blended = false;
    for (std::uint32_t pixel : canvas.pixels) {
        const std::uint32_t red = (pixel >> 16) & 0xFF;
        EXPECT_EQ(pixel >> 24, 0xFFu);
        EXPECT_GE(red, 0x10u);
        EXPECT_LE(red, 0xDCu);
        blended = blended || (red > 0x10 && red < 0xDC);
    }
    EXPECT_TRUE(blended);
}

TEST_F(TextRenderer, ColourGlyphsKeepTheirColours)
{
    Canvas canvas(60, 30);
    drawLayout(canvas.buffer, layout(U"\U0001F970"), 2, 2, ink);  // only colour fonts have it
    const bool coloured = std::ranges::any_of(canvas.pixels, [](std::uint32_t p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return std::max({r, g, b}) - std::min({r, g, b}) > 60;
    });
    EXPECT_TRUE(coloured) << "install fonts-noto-color-emoji";
}

TEST_F(TextRenderer, FillsABoxClippedToTheBuffer)
{
    Canvas canvas(10, 10);
    fillBox(canvas.buffer, TextBox{-2, 8, 5, 5}, ink);
    EXPECT_EQ(canvas.inked(), (TextBox{0, 8, 3, 2}));
    EXPECT_EQ(canvas.at(0, 9), ink);
    // Half-transparent ink is blended halfway.
    fillBox(canvas.buffer, TextBox{5, 0, 1, 1}, 0x80000000);
    EXPECT_NEAR(static_cast<int>((canvas.at(5, 0) >> 16) & 0xFF), 0xDC / 2, 2);
}

TEST_F(TextRenderer, FillsABoxOnlyInsideItsClip)
{
    Canvas canvas(10, 10);
    // An underline wider than the control it belongs to stops at its edge.
    fillBox(canvas.buffer, TextBox{1, 6, 8, 1}, ink, TextBox{3, 0, 4, 10});
    EXPECT_EQ(canvas.inked(), (TextBox{3, 6, 4, 1}));
    // Nothing at all where box and clip do not meet, also off the buffer.
    Canvas untouched(10, 10);
    fillBox(untouched.buffer, TextBox{0, 0, 3, 3}, ink, TextBox{5, 5, 3, 3});
    fillBox(untouched.buffer, TextBox{8, 8, 5, 5}, ink, TextBox{12, 12, 4, 4});
    EXPECT_EQ(untouched.inked(), (TextBox{}));
}

// At twice the scale the same text covers about twice the width.
TEST_F(TextRenderer, DrawsAtTheFontsScale)
{
    Canvas one(300, 60), two(300, 60);
    drawLayout(one.buffer, engine->layout(font(1.0), U"Scale עברית", {}), 0, 0, ink);
    drawLayout(two.buffer, engine->layout(font(2.0), U"Scale עברית", {}), 0, 0, ink);
    EXPECT_NEAR(two.inked().width, 2 * one.inked().width, 6);
    EXPECT_NEAR(two.inked().height, 2 * one.inked().height, 4);
}

}  // namespace
