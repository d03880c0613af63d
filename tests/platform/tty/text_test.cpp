// What reaches the terminal of a window text.
#include "platform/tty/text.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace platform::tty;

class TtyText : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(TtyText, NoControlCharacterSurvives)
{
    std::string bytes;
    for (int c = 1; c < 0x20; ++c) bytes += static_cast<char>(c);
    bytes += "\x7f\xc2\x9b\xc2\x85";
    for (bool keepLineFeeds : {false, true})
        for (char32_t c : terminalText(bytes, keepLineFeeds, true))
            EXPECT_TRUE((keepLineFeeds && c == U'\n') || (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)))
                << std::hex << unsigned(c);
}

TEST_F(TtyText, WideCharactersCountTwoCells)
{
    EXPECT_EQ(textCells(U"ab"), 2);
    EXPECT_EQ(textCells(U"\u65e5\u672c"), 4);
    EXPECT_EQ(textCells(U"e\u0301"), 1);  // a combining accent takes no cell
    EXPECT_EQ(clipToCells(U"\u65e5\u672c", 3), U"\u65e5");
}

TEST_F(TtyText, AsciiTerminalGetsQuestionMarks)
{
    EXPECT_EQ(terminalText("Gr\xc3\xbc\xc3\x9f" "e\x1b", false, false), U"Gr??e?");
}

TEST_F(TtyText, MessageLinesWrapOnlyWithWordBreak)
{
    EXPECT_EQ(messageLines("aa bb\ncc", 3, true, true), (std::vector<std::u32string>{U"aa", U"bb", U"cc"}));
    EXPECT_EQ(messageLines("aa bb\ncc", 3, false, true), (std::vector<std::u32string>{U"aa bb", U"cc"}));
    EXPECT_EQ(messageLines("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 4, true, true),
              (std::vector<std::u32string>{U"\u65e5\u672c", U"\u8a9e"}));
}

// The message's lines as the terminal draws them: broken as the graphical
// displays break them (Unicode's rules, cells as widths), each in visual order.
struct LinesCase {
    const char* name;
    const char* text;  // UTF-8
    long width;
    std::vector<std::u32string> lines;
};

class TtyMessageLines : public TtyText, public testing::WithParamInterface<LinesCase> {};

TEST_P(TtyMessageLines, AreBrokenAndOrderedAsDrawn)
{
    EXPECT_EQ(messageLines(GetParam().text, GetParam().width, true, true), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TtyMessageLines, testing::Values(
    LinesCase{"empty", "", 10, {}},
    LinesCase{"fits", "Hello World", 11, {U"Hello World"}},
    LinesCase{"breaksAtBlank", "Hello World", 10, {U"Hello", U"World"}},
    LinesCase{"greedy", "aa bb cc dd", 5, {U"aa bb", U"cc dd"}},
    LinesCase{"blanksAtBreakDropped", "aa    bb", 4, {U"aa", U"bb"}},
    LinesCase{"trailingBlanksDropped", "aa   ", 10, {U"aa"}},
    LinesCase{"innerBlanksKept", "a  b", 10, {U"a  b"}},
    LinesCase{"leadingBlanksKept", "  ab", 10, {U"  ab"}},
    LinesCase{"leadingBlanksDroppedWhenWordNeedsRoom", "   abcd", 5, {U"abcd"}},
    LinesCase{"emptyLines", "M\n\n", 10, {U"M", U"", U""}},
    LinesCase{"lineFeedResetsWidth", "abcd\nef gh", 5, {U"abcd", U"ef gh"}},
    LinesCase{"longWordBrokenAtCharacter", "abcdefghij", 4, {U"abcd", U"efgh", U"ij"}},
    LinesCase{"restOfLongWordTakesNextWord", "abcdef g", 4, {U"abcd", U"ef g"}},
    LinesCase{"afterAHyphen", "well-known fact", 8, {U"well-", U"known", U"fact"}},
    LinesCase{"notBeforeClosingPunctuation", "say (it)! now", 8, {U"say", U"(it)!", U"now"}},
    LinesCase{"wideCharacterNeverSplitsAcrossEdge", "a\u65e5", 2, {U"a", U"\u65e5"}},
    LinesCase{"narrowerThanACharacter", "\u65e5\u672c", 1, {U"\u65e5", U"\u672c"}},
    LinesCase{"zeroWidthStillEnds", "ab", 0, {U"a", U"b"}},
    LinesCase{"onlyBlanks", "   ", 10, {U""}},
    // No line starts with a closing mark or a small kana.
    LinesCase{"japaneseKinsoku", "\u3042\u3042\u3002\u3042\u3041", 4,
              {U"\u3042", U"\u3042\u3002", U"\u3042\u3041"}},
    // Thai has no blanks between words: its dictionary finds them.
    LinesCase{"thaiBetweenWords", "\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22", 5,
              {U"\u0e20\u0e32\u0e29\u0e32", U"\u0e44\u0e17\u0e22"}},
    LinesCase{"softHyphenShownAtABreak", "co\u00adoperation", 6, {U"co-", U"operat", U"ion"}},
    LinesCase{"softHyphenHiddenElsewhere", "co\u00adop", 6, {U"coop"}},
    // Right to left: each line reversed by itself, numbers and Latin kept
    // left to right, brackets mirrored, a mark after its letter.
    LinesCase{"hebrewInVisualOrder", "\u05e2\u05d1\u05e8\u05d9\u05ea: \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", 40,
              {U"\u05dd\u05dc\u05d5\u05e2 \u05dd\u05d5\u05dc\u05e9 :\u05ea\u05d9\u05e8\u05d1\u05e2"}},
    LinesCase{"hebrewEachLineByItself", "\u05d0\u05d1 \u05d2\u05d3", 3, {U"\u05d1\u05d0", U"\u05d3\u05d2"}},
    LinesCase{"hebrewWithNumberAndLatin", "\u05d0\u05d1 123 abc", 20, {U"abc 123 \u05d1\u05d0"}},
    LinesCase{"bracketsMirrored", "\u05d0(\u05d1)", 10, {U"(\u05d1)\u05d0"}},
    LinesCase{"markStaysAfterItsLetter", "\u05e9\u05c1\u05dc", 10, {U"\u05dc\u05e9\u05c1"}}),
    testsupport::caseName);

// The lines start where the accessible text says they do.
TEST_F(TtyText, LineStartsAreThoseOfTheDrawnLines)
{
    EXPECT_EQ(messageLineStarts("aa bb\ncc", 3, true, true), (std::vector<std::size_t>{0, 3, 6}));
    EXPECT_EQ(messageLineStarts("aa bb\ncc", 3, false, true), (std::vector<std::size_t>{0, 6}));
}

// A text cut to its cells ends in the ellipsis, which takes a cell of its
// own; a wide character that would straddle the edge goes with the rest.
TEST_F(TtyText, ElidedTextEndsInAnEllipsisWithinItsCells)
{
    struct Case {
        std::u32string text;
        long cells;
        bool continues;
        std::u32string shown;
    };
    const Case cases[] = {
        {U"Delete", 6, false, U"Delete"},
        {U"Delete", 6, true, U"Delet\u2026"},
        {U"Delete all", 7, false, U"Delete\u2026"},
        {U"Delete all", 8, false, U"Delete\u2026"},   // no blank before the ellipsis
        {U"\u65e5\u672c\u8a9e", 4, false, U"\u65e5\u2026"},
        {U"abc", 1, false, U"\u2026"},
        {U"abc", 0, false, U""},
    };
    for (const Case& c : cases) {
        const std::u32string shown = elidedToCells(c.text, c.cells, true, c.continues);
        EXPECT_EQ(shown, c.shown) << c.cells;
        EXPECT_LE(textCells(shown), c.cells);
    }
    EXPECT_EQ(elidedToCells(U"Delete all", 4, false, false), U"Del.") << "without UTF-8 a full stop";
}

}  // namespace
