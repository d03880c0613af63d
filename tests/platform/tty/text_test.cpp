// What reaches the terminal of a window text.
#include "platform/tty/text.h"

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
