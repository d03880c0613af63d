// Word wrapping against a display's measure.
#include "platform/shown_text/word_wrap.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::wrapText;

// One unit per character, two for the CJK block, like terminal cells.
long cellWidth(std::u32string_view text)
{
    long width = 0;
    // "a" followed by one CJK character measures 3, so it does not fit a width of 2 and the wide
    // character moves down whole.
    for (char32_t c : text) width += (c >= 0x4E00 && c <= 0x9FFF) ? 2 : 1;
    return width;
}

struct WrapCase {
    const char* name;
    std::u32string text;
    // In the units cellWidth returns, not in characters.
    long width;
    // An empty text expects no lines at all, while a text of only blanks expects one empty line.
    std::vector<std::u32string> lines;
};

class WrapText : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, BreaksAsExpected)
{
    const auto& c = GetParam();
    EXPECT_EQ(wrapText(c.text, c.width, cellWidth), c.lines);
}

// In "abcdef g" at width 4 the long word is cut after "abcd"; the rest "ef" leaves two units, just
// enough for " g". In "xy abcdefg z" the rest "efg" leaves one, so "z" starts a new line. When the
// width is below a single character, each line still takes one, which overruns the width but lets
// the wrapping end.
INSTANTIATE_TEST_SUITE_P(Cases, WrapText, testing::Values(
    WrapCase{"empty", U"", 10, {}},
    WrapCase{"fits", U"Hello World", 11, {U"Hello World"}},
    WrapCase{"breaksAtBlank", U"Hello World", 10, {U"Hello", U"World"}},
    WrapCase{"greedy", U"aa bb cc dd", 5, {U"aa bb", U"cc dd"}},
    WrapCase{"blanksAtBreakDropped", U"aa    bb", 4, {U"aa", U"bb"}},
    WrapCase{"trailingBlanksDropped", U"aa   ", 10, {U"aa"}},
    WrapCase{"innerBlanksKept", U"a  b", 10, {U"a  b"}},
    WrapCase{"leadingBlanksKept", U"  ab", 10, {U"  ab"}},
    WrapCase{"leadingBlanksDroppedWhenWordNeedsRoom", U"   abcd", 5, {U"abcd"}},
    WrapCase{"lineFeeds", U"one\ntwo", 10, {U"one", U"two"}},
    WrapCase{"emptyLines", U"M\n\n", 10, {U"M", U"", U""}},
    WrapCase{"lineFeedResetsWidth", U"abcd\nef gh", 5, {U"abcd", U"ef gh"}},
    WrapCase{"longWordBrokenAtCharacter", U"abcdefghij", 4, {U"abcd", U"efgh", U"ij"}},
    WrapCase{"longWordAfterWord", U"xy abcdefg z", 4, {U"xy", U"abcd", U"efg", U"z"}},
    WrapCase{"restOfLongWordTakesNextWord", U"abcdef g", 4, {U"abcd", U"ef g"}},
    WrapCase{"wideCharactersCountTwo", U"\u65e5\u672c\u8a9e", 4, {U"\u65e5\u672c", U"\u8a9e"}},
    WrapCase{"wideCharacterNeverSplitsAcrossEdge", U"a\u65e5", 2, {U"a", U"\u65e5"}},
    WrapCase{"narrowerThanACharacter", U"\u65e5\u672c", 1, {U"\u65e5", U"\u672c"}},
    WrapCase{"zeroWidthStillEnds", U"ab", 0, {U"a", U"b"}},
    WrapCase{"onlyBlanks", U"   ", 10, {U""}}), testsupport::caseName);

// Each run is measured once: a large text costs measure calls in proportion
// to its length, not to its square. Counting calls keeps this independent of
// the machine's speed.
TEST(WrapTextCost, MeasuresInLinearWork)
{
    std::u32string text;
    for (int i = 0; i < 20000; ++i) text += U"word ";
    text += std::u32string(20000, U'x');  // one word far wider than a line
    std::size_t measuredCharacters = 0;
    const auto counting = [&](std::u32string_view run) {
        // Adds up characters rather than calls, so measuring a growing line again from its start
        // would show. The text has 20000 * 5 + 20000 = 120000 characters, which sets the limit at
        // 360000.
        measuredCharacters += run.size();
        return cellWidth(run);
    };
    const auto lines = wrapText(text, 47, counting);
    EXPECT_LE(measuredCharacters, 3 * text.size());
    std::size_t total = 0;
    for (const auto& line : lines) {
        EXPECT_LE(cellWidth(line), 47);
        total += line.size();
    }
    // The words alone hold 80000 letters. Without this lower bound, a result that dropped most of
    // the text would still pass the width check above.
    EXPECT_GT(total, 20000u * 4);
}

TEST(WrapTextCost, NoCharacterLostOrInvented)
{
    const std::u32string text = U"The quick brown fox jumps over the lazy dog again and again";
    // The longest words have five letters, so the small widths force cuts inside words and the
    // larger ones break at blanks.
    for (long width = 1; width <= 20; ++width) {
        std::u32string joined;
        for (const auto& line : wrapText(text, width, cellWidth)) {
            // Holds even at width 1 because every character of this text measures one unit.
            EXPECT_LE(cellWidth(line), width) << width;
            joined += line;
        }
        // Blanks at a break are dropped and others stay, so both sides are compared without them;
        // the remaining characters must agree in number and order.
        std::u32string withoutBlanks;
        for (char32_t c : text)
            if (c != U' ') withoutBlanks += c;
        std::u32string joinedWithoutBlanks;
        for (char32_t c : joined)
            if (c != U' ') joinedWithoutBlanks += c;
        EXPECT_EQ(joinedWithoutBlanks, withoutBlanks) << width;
    }
}

}  // namespace
