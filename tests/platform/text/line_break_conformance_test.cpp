// Unicode's line breaking conformance data (LineBreakTest.txt, Debian
// package unicode-data) as a table: every row through the engine's break
// opportunities, the rows of ASCII (and the other characters the program
// knows) through its own rules (the fast path that loads no ICU), and every
// row through breakLines with one unit of width per character.
#include "platform/text/line_breaking.h"
#include "platform/text/unicode/break_opportunities.h"
#include "platform/text/unicode/own_line_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform::text;

constexpr const char* conformanceFile = "/usr/share/unicode/auxiliary/LineBreakTest.txt";

struct Row {
    int line = 0;
    std::string source;       // the row as written, for messages
    std::u32string text;
    std::vector<bool> breaks;  // before each character; [0] unused
};

// Rows with a mandatory break: only "~" breaks a line in this program, so a
// message never holds these classes.
bool hasMandatoryBreak(const std::u32string& text)
{
    return std::ranges::any_of(text, [](char32_t c) {
        return c == 0x000A /* LF */ || c == 0x000B || c == 0x000C /* BK */ || c == 0x000D /* CR */
               || c == 0x0085 /* NL */ || c == 0x2028 || c == 0x2029 /* BK */;
    });
}

// Rows where ICU 72 itself departs from the data, as its own test of this
// file lists them (RBBITest::testCaseIsKnownIssue, ICU-21097), by the text
// they start with: no break after a hyphen that starts a word, nor between a
// full stop or comma and a digit. The program's own rules follow ICU there.
const std::vector<std::u32string>& icuKnownIssues()
{
    static const std::vector<std::u32string> prefixes = {
        U"-#", U"-\u0308#", U"-\u00A7", U"-\u0308\u00A7", U"-\U00050005", U"-\u0308\U00050005", U"-\u0E01",
        U"-\u0308\u0E01", U",0", U",\u03080", U"equals .35 cents", U"a.2 ", U"a.2 \u0915", U"a.2 \u672C",
        U"a.2\u3000\u672C", U"a.2\u3000\u307E", U"a.2\u30003", U"A.1 \uBABB",
        U"\uBD24\uC5B4. A.2 \uBCFC", U"\uBD10\uC694. A.3 \uBABB", U"\uC694. A.4 \uBABB", U"a.2\u3000\u300C",
    };
    return prefixes;
}

std::vector<Row> readRows()
{
    std::vector<Row> rows;
    std::ifstream file(conformanceFile);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        Row row;
        row.line = number;
        row.source = line;
        std::string field;
        while (fields >> field) {
            if (field == "\xC3\xB7" || field == "\xC3\x97") {  // ÷ ×
                if (!row.text.empty())
                    row.breaks.push_back(field == "\xC3\xB7");
                continue;
            }
            row.text += static_cast<char32_t>(std::stoul(field, nullptr, 16));
            if (row.breaks.empty())
                row.breaks.push_back(false);
        }
        if (!row.text.empty())
            rows.push_back(row);
    }
    return rows;
}

bool skipped(const Row& row)
{
    return hasMandatoryBreak(row.text) || std::ranges::any_of(icuKnownIssues(), [&](const std::u32string& prefix) {
               return row.text.starts_with(prefix);
           });
}

// The row's breaks inside it (the end always breaks).
std::vector<bool> interior(const Row& row) { return std::vector<bool>(row.breaks.begin(), row.breaks.end() - 1); }

std::vector<bool> interior(std::vector<bool> breaks)
{
    if (!breaks.empty())
        breaks[0] = false;
    return breaks;
}

class LineBreakConformance : public testing::Test {
protected:
    static void SetUpTestSuite() { rows = readRows(); }
    static std::vector<Row> rows;
};
std::vector<Row> LineBreakConformance::rows;

TEST_F(LineBreakConformance, EveryRowBreaksWhereTheDataSays)
{
    ASSERT_GT(rows.size(), 7000u) << conformanceFile << " (package unicode-data) is missing or short";
    int checked = 0;
    for (const Row& row : rows) {
        if (skipped(row))
            continue;
        ++checked;
        EXPECT_EQ(interior(lineBreakOpportunities(row.text)), interior(row)) << "line " << row.line << ": " << row.source;
    }
    EXPECT_GT(checked, 6000);
}

// Every row the program's own rules cover, ASCII rows among them, breaks by
// them as the data says: those texts need no ICU.
TEST_F(LineBreakConformance, RowsOfTheOwnRulesNeedNoIcu)
{
    int checked = 0;
    int ascii = 0;
    for (const Row& row : rows) {
        if (skipped(row))
            continue;
        const bool isAscii = std::ranges::all_of(row.text, [](char32_t c) { return c < 0x80; });
        EXPECT_TRUE(ownRulesSuffice(row.text) || !isAscii) << "line " << row.line;
        if (!ownRulesSuffice(row.text))
            continue;
        ++checked;
        ascii += isAscii ? 1 : 0;
        EXPECT_EQ(interior(ownLineBreaks(row.text)), interior(row)) << "line " << row.line << ": " << row.source;
    }
    EXPECT_GT(ascii, 400);
    EXPECT_GT(checked, ascii);
}

// At the width of the characters before any position (one unit each,
// blanks at the line's end not counted) the first line ends at the last
// break whose line fits that width. Rows that
// start with a blank keep it as indentation and are left to the other tests.
TEST_F(LineBreakConformance, BreakLinesEndsTheFirstLineAtTheLastBreakThatFits)
{
    for (const Row& row : rows) {
        if (skipped(row) || row.text[0] == U' ')
            continue;
        std::vector<Cluster> clusters;
        for (std::size_t i = 0; i < row.text.size(); ++i)
            clusters.push_back(Cluster{i, i + 1, 1});
        const auto trimmed = [&](std::size_t end) {
            while (end > 0 && row.text[end - 1] == U' ')
                --end;
            return end;
        };
        for (std::size_t p = 1; p < row.text.size(); ++p) {
            const auto width = static_cast<std::int64_t>(trimmed(p));
            std::size_t lastBreak = 0;  // the last break whose line fits
            for (std::size_t q = 1; q <= row.text.size(); ++q)
                if ((q == row.text.size() || row.breaks[q]) && static_cast<std::int64_t>(trimmed(q)) <= width)
                    lastBreak = q;
            if (lastBreak == 0)
                continue;  // no break fits: the word is cut between characters
            const std::vector<LineSpan> lines = breakLines(row.text, clusters, 0, width, true);
            ASSERT_EQ(lines.size() == 1, lastBreak == row.text.size()) << "line " << row.line << " width " << width;
            EXPECT_EQ(lines[0].end, trimmed(lastBreak)) << "line " << row.line << ": " << row.source << " width " << width;
            if (lines.size() > 1) {
                EXPECT_EQ(lines[1].begin, lastBreak) << "line " << row.line << ": " << row.source << " width " << width;
            }
        }
    }
}

}  // namespace
