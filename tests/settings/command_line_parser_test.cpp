// The parser fed with argument texts as typed after the program name.
#include "settings/command_line_parser.h"

#include "app/start_up.h"
#include "platform/doscalls.h"
#include "tests/settings/expected_settings.h"
#include "tests/settings/settings_invariants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Buttons = std::array<std::string, 3>;
// Spelled out in the rows with a nonzero timeout, where three empty labels are the expected
// result.
const Buttons noButtons{"", "", ""};

// Takes one text through the steps in start-up order. The cut has to come before the parse, or
// what follows a "|", "<" or ">" would be read as further texts and options.
PopupSettings parsed(std::string_view argumentText)
{
    platform::setArgumentText(argumentText);
    cutArgumentText();  // as the start-up leaves it
    PopupSettings settings;
    parseCommandLine(settings);
    return settings;
}

struct Row {
    std::string arguments;
    ExpectedSettings expected;
};

// Builds "M" "t2" and so on up to "t13", two tokens more than the token table holds, so the row
// using it shows that the last title still wins.
std::string thirteenTitles()
{
    std::string text = "\"M\"";
    for (int i = 2; i <= 13; ++i)
        text += " \"t" + std::to_string(i) + "\"";
    return text;
}

// A text loses its first and last character whether or not they are quotes: Hello gives "ell", and
// x or xy leaves nothing, which means usage. The first text left is the message, the last one the
// title. "~" breaks the line in a message but stays in a title. Timeouts wrap at 32 bits:
// 4294967301 is 2^32 + 5 and gives 5, -5 gives 4294967291. In the "Continue? <Y/N>" row the cut
// leaves "Continue? with no closing quote, so the question mark is the last character and is lost.
const Row rows[] = {
    {"", {.usage = true}},
    {"\"Hello World\"", {.message = "Hello World"}},
    {"\"Hi\" \"T1\" \"T2\"", {.message = "Hi", .title = "T2"}},
    {"\"\" \"Title\"", {.message = "Title"}},
    {"Hello", {.message = "ell"}},
    {"\"Hi\" Title", {.message = "Hi", .title = "itl"}},
    {"\" Hello\" \"Title \"", {.message = " Hello", .title = "Title "}},
    {"\"a   b\"", {.message = "a b"}},
    {"\"Say \"hi\"\"", {.message = "Say \"hi\""}},
    {"ab\"c d\"e", {.message = "b\"c d\""}},
    {"\"Line1~Line2\"", {.message = "Line1\nLine2"}},
    {"\"M~~\" \"~T~\"", {.message = "M\n\n", .title = "~T~"}},
    {"\"Msg\" /b1:\"yes\" /b2:\"No\" /b3:\"Maybe\"", {.message = "Msg", .buttons = {"yes", "No", "Maybe"}}},
    {"/B1:Yes \"Msg\"", {.message = "Msg", .buttons = {"e", "", ""}}},
    {"\"Msg\" /b1:\"a\" /B1:\"b\"", {.message = "Msg", .buttons = {"b", "", ""}}},
    {"\"Msg\" /B1:\"\"", {.message = "Msg"}},
    {"\"Msg\" /B2:\"~Cancel\"", {.message = "Msg", .buttons = {"", "~Cancel", ""}}},
    {"\"Msg\" /B4:\"x\"", {.message = "Msg", .title = "B4:\"x"}},
    {"\"Msg\" /F:\"8.Helv\"", {.message = "Msg", .font = "8.Helv"}},
    {"\"Msg\" /F:8.Helv", {.message = "Msg", .font = ".Hel"}},
    {"\"Msg\" /T:5", {.message = "Msg", .buttons = noButtons, .timeout = 5}},
    {"\"Msg\" /T:0", {.message = "Msg"}},
    {"\"Msg\" /T:$1e", {.message = "Msg", .buttons = noButtons, .timeout = 30}},
    {"\"Msg\" /T:1x5", {.message = "Msg", .buttons = noButtons, .timeout = 5}},
    {"\"Msg\" /T:abc12", {.message = "Msg", .buttons = noButtons, .timeout = 12}},
    {"\"Msg\" /T:+7", {.message = "Msg", .buttons = noButtons, .timeout = 7}},
    {"\"Msg\" /T:$-5", {.message = "Msg", .buttons = noButtons, .timeout = 5}},
    {"\"Msg\" /T:4294967301", {.message = "Msg", .buttons = noButtons, .timeout = 5}},
    {"\"Msg\" /T:-5", {.message = "Msg", .buttons = noButtons, .timeout = 4294967291u}},
    {"\"Msg\" /T:1E", {.message = "Msg"}},
    {"\"Msg\" /T:5s", {.message = "Msg"}},
    {"\"Msg\" /T:12abc", {.message = "Msg"}},
    {"\"Msg\" /T:\"10\"", {.message = "Msg"}},
    {"\"Msg\" /T:", {.message = "Msg"}},
    {"\"Msg\" /a:c", {.message = "Msg", .alignment = DT_CENTER}},
    {"\"Msg\" /A:R /A:x", {.message = "Msg", .alignment = DT_RIGHT}},
    {"\"Msg\" /A:\"C\"", {.message = "Msg"}},
    {"\"Msg\" /smile /bells", {.message = "Msg", .systemModal = true, .ringBell = true}},
    {"\"Msg\" /X", {.message = "Msg", .title = ""}},
    {"\"Msg\" /Xyz", {.message = "Msg", .title = "Xy"}},
    {"\"Hello /T:5", {.message = "Hello /T:"}},
    {thirteenTitles(), {.message = "M", .title = "t13"}},
    {"x", {.usage = true}},
    {"xy", {.usage = true}},
    {"\"\"", {.usage = true}},
    {"/?", {.usage = true}},
    {"xyz", {.message = "y"}},
    {"/T:3 /SM /B1:\"Yes\"", {.usage = true}},
    {"  \"Hi\"", {.message = "Hi"}},
    {"\"Continue? <Y/N>\" \"Title\"", {.message = "Continue"}},
    {"\"" + std::string(249, 'm') + "\" /SM", {.message = std::string(249, 'm'), .title = ""}},
    // Further cases around the same rules.
    {"\"Msg\" /A:", {.message = "Msg"}},
    {"\"Msg\" /BELL /B3:\"x\"", {.message = "Msg", .buttons = {"", "", "x"}, .ringBell = true}},
    {"\"ab|c\" \"Title\"", {.message = "a"}},
    {"\"a|b\" \"Title\"", {.usage = true}},
    {"\"Msg\" \"Title\" >log", {.message = "Msg", .title = "Title"}},
    {"\"Msg\" \"T\" \"\"", {.message = "Msg", .title = ""}},
    {"\"Msg\" \"T\" ", {.message = "Msg", .title = "T"}},
    {"\"Msg\"  \"T\"", {.message = "Msg", .title = "T"}},  // blanks between words collapse
    {"\"Msg\" /T:1 /T:0", {.message = "Msg"}},
    {"\"Msg\" /F:\"" + std::string(300, 'f') + "\"", {.message = "Msg", .font = std::string(243, 'f')}},
};

TEST(CommandLineParser, EveryRowOfTheTable)
{
    for (const Row& row : rows) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE("arguments [" + row.arguments + "]");
        const PopupSettings settings = parsed(row.arguments);
        expectSettings(settings, row.expected);
        EXPECT_EQ(brokenSettingsInvariant(settings), "");
    }
}

// The joined line starts with a blank, so blank, quote, 249 letters and quote take 252 characters.
// Three remain for " /S", and the M is lost; that is why the same text in the table sets no
// systemModal and ends with an empty title.
TEST(CommandLineParser, JoinedLineLosesWhatLiesBeyond255)
{
    platform::setArgumentText("\"" + std::string(249, 'm') + "\" /SM");
    const ShortString line = command_line::joinArguments();
    EXPECT_EQ(line.length(), 255u);
    EXPECT_EQ(line.view().substr(252), " /S");
}

// Of the thirteen tokens a to m, the first ten keep their slots and the eleventh slot ends up with
// the last one, so k and l are gone.
TEST(CommandLineParser, MoreThanElevenTokensKeepTheFirstTenAndTheLast)
{
    // The leading blank matches what joinArguments puts before the first word.
    const ShortString line(" a b c d e f g h i j k l m");
    const command_line::TokenTable table = command_line::findTokens(line);
    ASSERT_EQ(table.count, MAX_TOKENS);
    EXPECT_EQ(command_line::tokenAt(line, table.start[9]).view(), "j");
    EXPECT_EQ(command_line::tokenAt(line, table.start[10]).view(), "m");
}

// Inside an open quote neither blanks nor "/" start a token, so /T:5 is not seen as an option and
// even the final blank belongs to the text.
TEST(CommandLineParser, UnclosedQuoteMakesTheRestOneToken)
{
    const ShortString line(" \"a b /T:5 ");
    const command_line::TokenTable table = command_line::findTokens(line);
    ASSERT_EQ(table.count, 1u);
    EXPECT_EQ(command_line::tokenAt(line, table.start[0]).view(), "\"a b /T:5 ");
}

// The last blank opens a token with nothing behind it. This line goes straight to findTokens
// because splitting the text into words would drop a trailing blank, as the table row ending in
// "T" and a blank shows.
TEST(CommandLineParser, LineEndingInAnUnquotedBlankEndsWithAnEmptyToken)
{
    const ShortString line(" \"a\" ");
    const command_line::TokenTable table = command_line::findTokens(line);
    ASSERT_EQ(table.count, 2u);
    EXPECT_EQ(command_line::tokenAt(line, table.start[1]).view(), "");
}

// Both parses fill the same object. The second text names no option or title, so modality, bell,
// alignment, timeout and title from the first must all be reset by parseCommandLine itself. The
// cut is not needed here, as neither text holds a redirection character.
TEST(CommandLineParser, ParsingAgainGivesTheSameSettings)
{
    PopupSettings settings;
    platform::setArgumentText("\"Msg\" /SM /BELL /A:R /T:9 \"Title\"");
    parseCommandLine(settings);
    platform::setArgumentText("\"Other\"");
    parseCommandLine(settings);
    expectSettings(settings, {.message = "Other"});
}

}  // namespace
