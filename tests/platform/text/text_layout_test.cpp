// Lines in many scripts through the engine: the order their clusters are
// drawn in, where clusters begin, how many glyphs they take, their base
// direction; joining, fallback faces, alignment, the mnemonic underline.
#include "text_fixture.h"

#include "tests/support/case_name.h"

#include "platform/shown_text/shown_text.h"

#include <algorithm>

namespace {

using namespace platform::text;
using textfixture::clusterStarts;
using textfixture::familyOf;
using textfixture::utf8;
using textfixture::visualOrder;

struct LineCase {
    const char* name;
    std::u32string text;
    std::u32string visual;  // each cluster's first character, left to right
    std::vector<std::size_t> clusters;
    std::size_t glyphs;
    bool rightToLeft;
};

std::vector<std::size_t> upTo(std::size_t count)
{
    std::vector<std::size_t> all(count);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = i;
    return all;
}

class ShapedLine : public textfixture::TextFixture, public testing::WithParamInterface<LineCase> {};

TEST_P(ShapedLine, KeepsVisualOrderClustersAndGlyphs)
{
    const LineCase& c = GetParam();
    const TextLayout shaped = layout(c.text);
    ASSERT_EQ(shaped.lines.size(), 1u);
    EXPECT_EQ(utf8(visualOrder(shaped, c.text)), utf8(c.visual));
    EXPECT_EQ(clusterStarts(shaped), c.clusters);
    EXPECT_EQ(shaped.lines[0].glyphCount, c.glyphs);
    EXPECT_EQ(shaped.lines[0].rightToLeft, c.rightToLeft);
    // Glyphs follow each other from the left edge, none drawn over another's advance.
    int pen = 0;
    for (std::size_t g = 0; g < shaped.lines[0].glyphCount; ++g)
        pen += shaped.glyphs[g].advance;
    EXPECT_EQ(pen, shaped.lines[0].width);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShapedLine, testing::Values(
    LineCase{"latin", U"Hello, world", U"Hello, world", upTo(12), 12, false},
    LineCase{"hebrew", U"שלום עולם", U"םלוע םולש", upTo(9), 9, true},
    LineCase{"arabic", U"مرحبا بالعالم", U"ملاعلاب ابحرم", upTo(13), 13, true},
    // A left-to-right line: the right-to-left stretch reversed as a whole,
    // the number inside it still read from the left.
    LineCase{"mixedInLatin", U"abc שלום 123 مرحبا def", U"abc ابحرم 123 םולש def", upTo(22), 22, false},
    // A right-to-left line: Latin and the digits after it are one
    // left-to-right stretch, placed as a whole.
    LineCase{"latinAndDigitsInHebrew", U"שלום abc 123", U"abc 123 םולש", upTo(12), 12, true},
    LineCase{"digitsThenLatinInHebrew", U"שלום 123 abc!", U"!abc 123 םולש", upTo(13), 13, true},
    LineCase{"noStrongCharacterIsLeftToRight", U"123 !?", U"123 !?", upTo(6), 6, false},
    LineCase{"cjk", U"中文字体测试", U"中文字体测试", upTo(6), 6, false},
    // e + acute becomes é; a + diaeresis + acute is ä and a mark: one
    // cluster each, three glyphs for two clusters.
    LineCase{"combiningMarks", U"e\u0301a\u0308\u0301x", U"eax", {0, 2, 5}, 4, false},
    // A thumb with a skin tone and a family joined by ZWJ are one glyph each.
    LineCase{"emoji", U"\U0001F44D\U0001F3FD ok \U0001F468\u200D\U0001F469\u200D\U0001F467",
             U"\U0001F44D ok \U0001F468", {0, 2, 3, 4, 5, 6}, 6, false},
    // Lam and alef make one ligature: one cluster, one glyph.
    LineCase{"lamAlef", U"سلام", U"ملس", {0, 1, 3}, 3, true}),
    testsupport::caseName);

using TextLayoutTest = textfixture::TextFixture;

// An Arabic letter inside a word takes another glyph than the same letter alone.
TEST_F(TextLayoutTest, ArabicLettersJoin)
{
    const TextLayout alone = layout(U"ح");
    const TextLayout joined = layout(U"محمد");
    ASSERT_EQ(alone.glyphs.size(), 1u);
    ASSERT_EQ(joined.glyphs.size(), 4u);
    const auto middle = std::ranges::find_if(joined.glyphs, [](const PlacedGlyph& g) { return g.cluster == 1; });
    ASSERT_NE(middle, joined.glyphs.end());
    EXPECT_NE(middle->glyph, alone.glyphs[0].glyph);
}

// Each paragraph takes its direction from its own first strong character.
TEST_F(TextLayoutTest, EachLineHasItsOwnBaseDirection)
{
    const std::u32string text = U"abc\nשלום abc\n123 אב\n";
    const TextLayout shaped = layout(text);
    ASSERT_EQ(shaped.lines.size(), 4u);
    EXPECT_FALSE(shaped.lines[0].rightToLeft);
    EXPECT_TRUE(shaped.lines[1].rightToLeft);
    EXPECT_EQ(utf8(visualOrder(shaped, text, 1)), utf8(U"abc םולש"));
    EXPECT_TRUE(shaped.lines[2].rightToLeft);  // digits are not strong: the Hebrew is first
    EXPECT_EQ(utf8(visualOrder(shaped, text, 2)), utf8(U"בא 123"));
    EXPECT_FALSE(shaped.lines[3].rightToLeft);  // the empty line after the last line feed
    EXPECT_EQ(shaped.height, 4 * font().height());
}

// Left stays left for a right-to-left line; centre and right measure from the box.
TEST_F(TextLayoutTest, AlignmentIsTheSameForBothDirections)
{
    for (const std::u32string text : {U"Hello", U"שלום"}) {
        const int width = layout(text).width;
        const std::pair<Alignment, int> cases[] = {
            {Alignment::left, 0}, {Alignment::centre, (200 - width) / 2}, {Alignment::right, 200 - width}};
        for (auto [alignment, left] : cases) {
            LayoutOptions options;
            options.width = 200;
            options.alignment = alignment;
            const TextLayout shaped = layout(text, options);
            EXPECT_EQ(shaped.lines[0].left, left) << utf8(text);
            EXPECT_EQ(shaped.glyphs.front().x, left) << utf8(text);
        }
    }
}

struct UnderlineCase {
    const char* name;
    std::u32string text;
    std::size_t underlined;
};

class Underline : public textfixture::TextFixture, public testing::WithParamInterface<UnderlineCase> {};

// The underline spans exactly the glyphs of the underlined character's cluster.
TEST_P(Underline, SitsUnderTheCharactersGlyph)
{
    const UnderlineCase& c = GetParam();
    LayoutOptions options;
    options.underlined = c.underlined;
    const TextLayout shaped = layout(c.text, options);
    ASSERT_TRUE(shaped.underline);
    const auto glyph = std::ranges::find_if(shaped.glyphs, [&](const PlacedGlyph& g) { return g.cluster == c.underlined; });
    ASSERT_NE(glyph, shaped.glyphs.end());
    EXPECT_EQ(shaped.underline->x, glyph->x);
    EXPECT_EQ(shaped.underline->width, glyph->advance);
    EXPECT_GT(shaped.underline->y, shaped.lines[0].baseline);
    EXPECT_LT(shaped.underline->y, shaped.lines[0].baseline + font().descent());
    EXPECT_EQ(shaped.underline->height, 1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Underline, testing::Values(
    UnderlineCase{"latinFirst", U"Yes", 0},
    UnderlineCase{"latinLast", U"Retry", 4},
    UnderlineCase{"hebrewFirstIsRightmost", U"כן", 0},
    UnderlineCase{"insideAnArabicWord", U"مرحبا", 2},
    UnderlineCase{"arabicAfterLatin", U"Save حفظ", 6}),
    testsupport::caseName);

// In a ligature each letter has its share: lam is the right half of lam-alef.
TEST_F(TextLayoutTest, UnderlineTakesALettersShareOfALigature)
{
    for (std::size_t letter : {0u, 1u}) {
        LayoutOptions options;
        options.underlined = letter;
        const TextLayout shaped = layout(U"لا", options);
        ASSERT_EQ(shaped.glyphs.size(), 1u);
        ASSERT_TRUE(shaped.underline);
        const PlacedGlyph& ligature = shaped.glyphs[0];
        const int half = ligature.advance / 2;
        EXPECT_EQ(shaped.underline->width, letter == 0 ? half : ligature.advance - half) << letter;
        EXPECT_EQ(shaped.underline->x, letter == 0 ? ligature.x + ligature.advance - half : ligature.x) << letter;
    }
}

// A mark counts with its letter: underlining either gives the whole cluster.
TEST_F(TextLayoutTest, UnderlineOfACombinedLetterCoversIt)
{
    LayoutOptions options;
    options.underlined = 1;
    const TextLayout shaped = layout(U"xa\u0308\u0301y", options);
    ASSERT_TRUE(shaped.underline);
    const auto base = std::ranges::find_if(shaped.glyphs, [](const PlacedGlyph& g) { return g.cluster == 1; });
    EXPECT_EQ(shaped.underline->x, base->x);
    EXPECT_EQ(shaped.underline->width, base->advance);
}

TEST_F(TextLayoutTest, NoUnderlineForACharacterNotShown)
{
    LayoutOptions options;
    options.underlined = 10;
    EXPECT_FALSE(layout(U"Yes", options).underline);
}

// Characters the face lacks come from fallback faces; one that no face has
// is the primary face's missing glyph.
TEST_F(TextLayoutTest, FallbackFacesDrawWhatThePrimaryFaceLacks)
{
    const TextLayout shaped = layout(U"a中\U000F0000");
    ASSERT_EQ(shaped.glyphs.size(), 3u);
    EXPECT_EQ(familyOf(*shaped.glyphs[0].face), "DejaVu Sans");
    EXPECT_NE(familyOf(*shaped.glyphs[1].face), "DejaVu Sans");
    EXPECT_NE(shaped.glyphs[1].glyph, 0u);
    EXPECT_EQ(shaped.glyphs[2].face, &font().primaryFace());
    EXPECT_EQ(shaped.glyphs[2].glyph, 0u);
}

// The symbols of control characters are drawn from a face that has them.
TEST_F(TextLayoutTest, ControlSymbolsHaveGlyphs)
{
    const std::u32string shown = platform::lineText("\x1b[31m\x07");
    const TextLayout shaped = layout(shown);
    ASSERT_EQ(shaped.glyphs.size(), shown.size());
    for (const PlacedGlyph& glyph : shaped.glyphs)
        EXPECT_NE(glyph.glyph, 0u) << "install fonts-noto-core for U+2400..U+2426";
}

// Sizes follow the scale: twice the scale, about twice as wide and high.
TEST_F(TextLayoutTest, ScaleMultipliesSizes)
{
    const std::u32string text = U"Hello שלום مرحبا";
    const TextLayout one = engine->layout(font(1.0), text, {});
    for (double scale : {1.5, 2.0}) {
        const TextLayout scaled = engine->layout(font(scale), text, {});
        EXPECT_NEAR(scaled.width, one.width * scale, static_cast<double>(one.glyphs.size())) << scale;
        EXPECT_NEAR(scaled.lineHeight, one.lineHeight * scale, 2) << scale;
        EXPECT_EQ(scaled.glyphs.size(), one.glyphs.size()) << scale;
        EXPECT_NEAR(font(scale).primaryFace().pixelSize(), 10.0 * 96 / 72 * scale, 0.01);
    }
}

// Surrogates and values beyond Unicode, which no decoder makes, are drawn as
// the replacement character rather than trusted.
TEST_F(TextLayoutTest, UndrawableValuesBecomeReplacementCharacters)
{
    const std::u32string text{char32_t(0xD800), U'a', char32_t(0x110000), char32_t(0xFFFFFFFF)};
    const TextLayout shaped = layout(text);
    ASSERT_EQ(shaped.glyphs.size(), 4u);
    EXPECT_EQ(shaped.glyphs[0].glyph, shaped.glyphs[2].glyph);
}

TEST_F(TextLayoutTest, AnEmptyTextHasNoLines)
{
    const TextLayout shaped = layout(U"");
    EXPECT_TRUE(shaped.lines.empty());
    EXPECT_EQ(shaped.height, 0);
    EXPECT_EQ(shaped.lineHeight, font().height());
}

}  // namespace
