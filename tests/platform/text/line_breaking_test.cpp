// Lines broken on shaped text: between words, between ideographs, inside a
// word only between clusters; each line in its own visual order; and lines
// cut short with an ellipsis.
#include "text_fixture.h"

#include "tests/support/case_name.h"

#include <algorithm>

namespace {

using namespace platform::text;
using textfixture::clusterStarts;
using textfixture::utf8;
using textfixture::visualOrder;

struct BreakCase {
    const char* name;
    std::u32string text;
    int width;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [begin, end) of each
    std::vector<std::u32string> visual;                       // of each line
};

class BrokenLines : public textfixture::TextFixture, public testing::WithParamInterface<BreakCase> {};

TEST_P(BrokenLines, BreakWhereTheyMust)
{
    const BreakCase& c = GetParam();
    LayoutOptions options;
    options.width = c.width;
    options.wordBreak = true;
    const TextLayout shaped = layout(c.text, options);
    ASSERT_EQ(shaped.lines.size(), c.lines.size());
    for (std::size_t i = 0; i < shaped.lines.size(); ++i) {
        EXPECT_EQ(shaped.lines[i].begin, c.lines[i].first) << "line " << i;
        EXPECT_EQ(shaped.lines[i].end, c.lines[i].second) << "line " << i;
        EXPECT_EQ(utf8(visualOrder(shaped, c.text, i)), utf8(c.visual[i])) << "line " << i;
        EXPECT_LE(shaped.lines[i].width, c.width) << "line " << i;
        EXPECT_EQ(shaped.lines[i].top, static_cast<int>(i) * shaped.lineHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, BrokenLines, testing::Values(
    BreakCase{"latinAtBlanks", U"one two three", 60, {{0, 7}, {8, 13}}, {U"one two", U"three"}},
    // Mixed text: each line is reordered by itself, so a line that holds
    // digits and Arabic shows the Arabic on the left of the digits, as the
    // paragraph's levels put them.
    BreakCase{"insideMixedText", U"abc שלום 123 مرحبا def", 64, {{0, 8}, {9, 18}, {19, 22}},
              {U"abc םולש", U"ابحرم 123", U"def"}},
    BreakCase{"hebrewAtBlanks", U"שלום עולם ומלואו", 70, {{0, 9}, {10, 16}}, {U"םלוע םולש", U"ואולמו"}},
    BreakCase{"betweenIdeographs", U"中文字体测试", 40, {{0, 3}, {3, 6}}, {U"中文字", U"体测试"}},
    BreakCase{"wordWiderThanALine", U"abcdefgh", 20, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}, {U"ab", U"cd", U"ef", U"gh"}},
    BreakCase{"blanksAtTheStartStay", U"  ab cd", 34, {{0, 4}, {5, 7}}, {U"  ab", U"cd"}},
    BreakCase{"lineFeedsAlwaysBreak", U"a\n\nb", 100, {{0, 1}, {2, 2}, {3, 4}}, {U"a", U"", U"b"}}),
    testsupport::caseName);

using LineBreaking = textfixture::TextFixture;

// However narrow the line, a break never falls inside a cluster, every
// character is on one line in order, and every line holds a cluster.
TEST_F(LineBreaking, NeverInsideACluster)
{
    const std::u32string texts[] = {
        U"e\u0301e\u0301e\u0301 a\u0308\u0301a\u0308\u0301",
        U"مرحبابالعالم",
        U"لالالا",
        U"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F44D\U0001F3FD",
        U"abc שלום 123 مرحبا def",
    };
    for (const std::u32string& text : texts)
        for (int width : {0, 1, 8, 15, 30}) {
            LayoutOptions options;
            options.width = width;
            options.wordBreak = true;
            const TextLayout whole = layout(text);
            const TextLayout broken = layout(text, options);
            const std::vector<std::size_t> clusters = clusterStarts(whole);
            std::size_t expectedBegin = 0;
            for (std::size_t i = 0; i < broken.lines.size(); ++i) {
                const LayoutLine& line = broken.lines[i];
                EXPECT_TRUE(std::ranges::binary_search(clusters, line.begin)) << utf8(text) << " width " << width;
                EXPECT_TRUE(line.end == text.size() || std::ranges::binary_search(clusters, line.end))
                    << utf8(text) << " width " << width;
                EXPECT_GT(line.glyphCount, 0u);
                // Only the blank at a break goes.
                EXPECT_TRUE(line.begin == expectedBegin || (line.begin == expectedBegin + 1 && text[expectedBegin] == U' '))
                    << utf8(text) << " width " << width << " line " << i;
                expectedBegin = line.end;
            }
            EXPECT_EQ(expectedBegin, text.size());
        }
}

// An Arabic word broken inside is shaped line by line: the letter before
// the break takes the form that ends a word.
TEST_F(LineBreaking, ABrokenArabicWordEndsEachLineInAFinalForm)
{
    LayoutOptions options;
    options.width = 22;
    options.wordBreak = true;
    const TextLayout broken = layout(U"ببببببببب", options);
    ASSERT_GT(broken.lines.size(), 1u);
    const TextLayout alone = layout(U"بب");
    // Visually the logical last letter of a line is its leftmost glyph.
    const std::uint32_t finalForm = alone.glyphs.front().glyph;
    for (const LayoutLine& line : broken.lines)
        if (line.end - line.begin > 1) {
            EXPECT_EQ(broken.glyphs[line.firstGlyph].glyph, finalForm);
        }
}

TEST_F(LineBreaking, AWideLineEndsInAnEllipsisInsideTheBox)
{
    for (const std::u32string text : {U"A label far too wide", U"תווית ארוכה מדי בהרבה", U"Save حفظ الملف"}) {
        LayoutOptions options;
        options.width = 60;
        options.ellipsis = true;
        const TextLayout cut = layout(text, options);
        ASSERT_EQ(cut.lines.size(), 1u);
        EXPECT_TRUE(cut.lines[0].elided);
        EXPECT_FALSE(cut.complete);
        EXPECT_LE(cut.lines[0].width, 60);
        EXPECT_LT(cut.lines[0].end, text.size());
        const auto mark = std::ranges::count_if(cut.glyphs, [](const PlacedGlyph& g) { return g.cluster == PlacedGlyph::noCluster; });
        EXPECT_EQ(mark, 1);
        // The ellipsis follows the text: at the right of a left-to-right line, at the left of a right-to-left one.
        const PlacedGlyph& end = cut.lines[0].rightToLeft ? cut.glyphs.front() : cut.glyphs.back();
        EXPECT_EQ(end.cluster, PlacedGlyph::noCluster) << utf8(text);
    }
}

TEST_F(LineBreaking, ATextThatFitsIsNotCut)
{
    LayoutOptions options;
    options.width = 200;
    options.ellipsis = true;
    const TextLayout whole = layout(U"Yes", options);
    EXPECT_TRUE(whole.complete);
    EXPECT_FALSE(whole.lines[0].elided);
    EXPECT_EQ(whole.glyphs.size(), 3u);
}

TEST_F(LineBreaking, LinesBeyondTheLastOneKeptAreDroppedAndMarked)
{
    LayoutOptions options;
    options.width = 60;
    options.wordBreak = true;
    options.maxLines = 2;
    options.ellipsis = true;
    const TextLayout cut = layout(U"one two three four five six", options);
    ASSERT_EQ(cut.lines.size(), 2u);
    EXPECT_FALSE(cut.complete);
    EXPECT_FALSE(cut.lines[0].elided);
    EXPECT_TRUE(cut.lines[1].elided);
    EXPECT_EQ(cut.glyphs.back().cluster, PlacedGlyph::noCluster);
    EXPECT_LE(cut.lines[1].width, 60);
    EXPECT_EQ(cut.height, 2 * cut.lineHeight);

    options.ellipsis = false;
    const TextLayout dropped = layout(U"one two three four five six", options);
    ASSERT_EQ(dropped.lines.size(), 2u);
    EXPECT_FALSE(dropped.lines[1].elided);
}

}  // namespace

namespace {

using namespace platform::text;

struct ScriptCase {
    const char* name;
    std::u32string text;
    std::vector<std::size_t> starts;  // where a line may start
    int narrowest;                    // no word is wider than this
};

class BrokenScripts : public textfixture::TextFixture, public testing::WithParamInterface<ScriptCase> {};

// At every width from a word's up, each line starts where the script lets it:
// never before a closing mark or a small kana, never inside a Thai word or a
// URL's name.
TEST_P(BrokenScripts, LinesStartOnlyWhereTheScriptAllows)
{
    const ScriptCase& c = GetParam();
    for (int width = c.narrowest; width <= 400; width += 7) {
        LayoutOptions options;
        options.width = width;
        options.wordBreak = true;
        const TextLayout broken = layout(c.text, options);
        for (const LayoutLine& line : broken.lines) {
            EXPECT_TRUE(std::ranges::find(c.starts, line.begin) != c.starts.end())
                << "width " << width << ": a line starts at " << line.begin;
            EXPECT_LE(line.width, width);
        }
    }
}

std::vector<std::size_t> japaneseStarts()
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < 80; i += 2)
        starts.push_back(i);  // before あ, never before 。
    return starts;
}

std::u32string japanese()
{
    std::u32string text;
    for (int i = 0; i < 40; ++i)
        text += U"あ。";
    return text;
}

INSTANTIATE_TEST_SUITE_P(Texts, BrokenScripts, testing::Values(
    ScriptCase{"japaneseKinsoku", japanese(), japaneseStarts(), 30},
    ScriptCase{"japaneseSmallKanaAndBrackets", U"「あいう」、ぁぃあい。", {0, 2, 3, 8, 9}, 80},
    ScriptCase{"thaiWords", U"ภาษาไทยง่ายนิดเดียว", {0, 4, 7, 11, 14}, 45},
    ScriptCase{"url", U"https://example.com/very/long-path", {0, 8, 20, 25, 30}, 100}),
    testsupport::caseName);

TEST_F(LineBreaking, ALineBrokenAfterASoftHyphenEndsInAHyphen)
{
    const std::u32string text = U"co\u00ADoperation";
    const TextLayout whole = layout(U"co-operation");
    LayoutOptions options;
    options.width = whole.width - 10;
    options.wordBreak = true;
    const TextLayout broken = layout(text, options);
    ASSERT_EQ(broken.lines.size(), 2u);
    EXPECT_EQ(broken.lines[0].end, 3u);
    EXPECT_EQ(broken.lines[1].begin, 3u);
    // The first line's last glyph is the hyphen, drawn for the soft hyphen.
    const std::uint32_t hyphen = whole.glyphs[2].glyph;
    const PlacedGlyph& last = broken.glyphs[broken.lines[0].firstGlyph + broken.lines[0].glyphCount - 1];
    EXPECT_EQ(last.cluster, 2u);
    EXPECT_EQ(last.glyph, hyphen);
    EXPECT_LE(broken.lines[0].width, options.width);
    // Unbroken, the soft hyphen shows nothing.
    const TextLayout unbroken = layout(text);
    EXPECT_TRUE(std::ranges::none_of(unbroken.glyphs, [&](const PlacedGlyph& g) { return g.glyph == hyphen; }));
    EXPECT_LT(unbroken.width, whole.width);
}

}  // namespace
