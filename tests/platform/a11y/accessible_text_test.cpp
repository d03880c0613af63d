// The message's pieces as a screen reader asks for them: one table of
// offsets and boundaries with the piece each gives.
#include "platform/a11y/accessible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::a11y::AccessibleText;
using platform::a11y::TextBoundary;
using platform::a11y::TextPiece;

// Chooses which of the three lookups a row of the table goes through: the piece holding the
// offset, the one before it or the one after it.
enum class Which { at, before, after };

struct PieceCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char32_t* text;
    Which which;
    // May lie outside the text: 500 is taken as the end and -3 as 0.
    int offset;
    TextBoundary boundary;
    const char32_t* expected;
    // Start and end are a half-open range in characters: "full\n" is 5 to 10, the line feed at 9
    // included. An empty piece has both equal, but its place still counts: 0 where nothing comes
    // before, 19 where nothing comes after.
    int start;
    int end;
};

// The words begin at 0, 5 and 10. Most rows below take their numbers from this text, so changing
// it shifts them.
constexpr const char32_t* twoLines = U"Disk full\nContinue?";  // the line break at 9, 19 characters

// A start form runs from one start to the next and so keeps the blank or line feed that follows;
// an end form runs from one end to the next and takes the separator before it instead. At offset 6
// the word is "full\n" (5 to 10) in the first form and " full" (4 to 9) in the second.
const PieceCase pieceCases[] = {
    {"firstLineHoldsItsBreak", twoLines, Which::at, 0, TextBoundary::lineStart, U"Disk full\n", 0, 10},
    {"secondLine", twoLines, Which::at, 12, TextBoundary::lineStart, U"Continue?", 10, 19},
    {"offsetAtTheEndIsTheLastLine", twoLines, Which::at, 19, TextBoundary::lineStart, U"Continue?", 10, 19},
    {"offsetOnTheBreakIsItsLine", twoLines, Which::at, 9, TextBoundary::lineStart, U"Disk full\n", 0, 10},
    {"lineEndFormTakesTheBreakBefore", twoLines, Which::at, 12, TextBoundary::lineEnd, U"\nContinue?", 9, 19},
    {"lineEndFormFirstLine", twoLines, Which::at, 3, TextBoundary::lineEnd, U"Disk full", 0, 9},
    {"lineBefore", twoLines, Which::before, 12, TextBoundary::lineStart, U"Disk full\n", 0, 10},
    {"noLineBeforeTheFirst", twoLines, Which::before, 4, TextBoundary::lineStart, U"", 0, 0},
    {"lineAfter", twoLines, Which::after, 2, TextBoundary::lineStart, U"Continue?", 10, 19},
    {"noLineAfterTheLast", twoLines, Which::after, 12, TextBoundary::lineStart, U"", 19, 19},
    {"wordWithItsBlank", twoLines, Which::at, 0, TextBoundary::wordStart, U"Disk ", 0, 5},
    {"wordBeforeALineBreak", twoLines, Which::at, 6, TextBoundary::wordStart, U"full\n", 5, 10},
    {"wordEndFormTakesTheBlankBefore", twoLines, Which::at, 6, TextBoundary::wordEnd, U" full", 4, 9},
    {"wordAfter", twoLines, Which::after, 1, TextBoundary::wordStart, U"full\n", 5, 10},
    {"wordsOfAnyScript", U"Größe ändern", Which::at, 8, TextBoundary::wordStart, U"ändern", 6, 12},
    {"character", twoLines, Which::at, 3, TextBoundary::character, U"k", 3, 4},
    {"noCharacterAtTheEnd", twoLines, Which::at, 19, TextBoundary::character, U"", 19, 19},
    {"characterBefore", twoLines, Which::before, 1, TextBoundary::character, U"D", 0, 1},
    {"offsetPastTheEndIsClamped", twoLines, Which::at, 500, TextBoundary::lineStart, U"Continue?", 10, 19},
    {"negativeOffsetIsClamped", twoLines, Which::at, -3, TextBoundary::lineStart, U"Disk full\n", 0, 10},
    {"sentence", U"Done. Next one!\nMore", Which::at, 7, TextBoundary::sentenceStart, U"Next one!\n", 6, 16},
    {"sentenceEndForm", U"Done. Next one!", Which::at, 8, TextBoundary::sentenceEnd, U" Next one!", 5, 15},
    {"emptyText", U"", Which::at, 0, TextBoundary::lineStart, U"", 0, 0},
};

class TextPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(TextPieces, AreTheOnesAScreenReaderExpects)
{
    const PieceCase& c = GetParam();
    const AccessibleText text(c.text);
    // The last branch takes whatever is neither at nor before, so a new enumerator would silently
    // be tested as after.
    const TextPiece piece = c.which == Which::at       ? text.pieceAt(c.offset, c.boundary)
                            : c.which == Which::before ? text.pieceBefore(c.offset, c.boundary)
                                                       : text.pieceAfter(c.offset, c.boundary);
    EXPECT_EQ(piece.text, std::u32string(c.expected));
    EXPECT_EQ(piece.start, c.start);
    EXPECT_EQ(piece.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Message, TextPieces, ::testing::ValuesIn(pieceCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TextRange, IsClampedAndTakesMinusOneAsTheEnd)
{
    const AccessibleText text(twoLines);
    EXPECT_EQ(text.range(0, -1), std::u32string(twoLines));
    EXPECT_EQ(text.range(5, 9), U"full");
    EXPECT_EQ(text.range(-4, 4), U"Disk");
    EXPECT_EQ(text.range(15, 100), U"nue?");
    EXPECT_EQ(text.range(100, 200), U"");
    // An end before the start gives nothing; the two are not swapped.
    EXPECT_EQ(text.range(9, 3), U"");
}

// Walking the lines the way a screen reader reads a message line by line
// meets every line once and ends at the end.
TEST(TextLines, WalkedOneAfterAnotherCoverTheWholeMessage)
{
    const AccessibleText text(U"one\n\nthree\nfour");
    std::u32string joined;
    int lines = 0;
    // The empty second line still holds its line feed (4 to 5), so it does not stop the walk.
    // After "four" the next piece is empty, its start equal to its end, and that ends the loop.
    for (TextPiece line = text.pieceAt(0, TextBoundary::lineStart); line.start < line.end;
         line = text.pieceAfter(line.start, TextBoundary::lineStart)) {
        joined += line.text;
        ++lines;
        // Stops the test if a step fails to move on, which would otherwise loop forever.
        ASSERT_LT(lines, 10);
    }
    EXPECT_EQ(lines, 4);
    // Equality with the whole text shows that the lines neither overlap nor leave gaps.
    EXPECT_EQ(joined, U"one\n\nthree\nfour");
}

// A message wrapped by the display: its lines are the drawn ones (the blank
// at a wrap ends the line before), its paragraphs still end at line feeds.
TEST(TextLines, AreTheLinesAsDrawn)
{
    // The second argument holds the offsets where drawn lines begin: 5 and 20 follow a wrap, 13
    // follows the line feed at 12.
    const AccessibleText text(U"Disk is full\nDelete backups", {0, 5, 13, 20});
    struct Case {
        int offset;
        TextBoundary boundary;
        const char32_t* expected;
        // No end is needed: the expected text's length fixes it.
        int start;
    };
    // In the end form only a line feed moves to the next line. "is full" starts at 5 because a
    // wrap came before it, while "\nDelete " starts at 12 and keeps its own blank at the wrap.
    const Case cases[] = {
        {0, TextBoundary::lineStart, U"Disk ", 0},
        {7, TextBoundary::lineStart, U"is full\n", 5},
        {13, TextBoundary::lineStart, U"Delete ", 13},
        {22, TextBoundary::lineStart, U"backups", 20},
        {7, TextBoundary::lineEnd, U"is full", 5},
        {15, TextBoundary::lineEnd, U"\nDelete ", 12},
        {3, TextBoundary::paragraphStart, U"Disk is full\n", 0},
        {22, TextBoundary::paragraphStart, U"Delete backups", 13},
    };
    // The rows share one test, so a failure prints the offset to tell which row it was.
    for (const Case& c : cases) {
        const TextPiece piece = text.pieceAt(c.offset, c.boundary);
        EXPECT_EQ(piece.text, std::u32string(c.expected)) << c.offset << " " << static_cast<int>(c.boundary);
        EXPECT_EQ(piece.start, c.start) << c.offset;
    }
    // The line after is the next drawn one, not the next paragraph at 13.
    EXPECT_EQ(text.pieceAfter(2, TextBoundary::lineStart).text, U"is full\n");
    // Asked by granularity, a paragraph spans both of its drawn lines, from 0 to 13.
    EXPECT_EQ(text.pieceAt(7, platform::a11y::boundaryOf(platform::a11y::TextGranularity::paragraph)).text,
              U"Disk is full\n");
}

}  // namespace
