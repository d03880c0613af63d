// argv as a POSIX shell hands it over, rebuilt into the argument text and read
// by the parser as the same line typed on the original platform would be.
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "settings/command_line_parser.h"
#include "tests/settings/expected_settings.h"
#include "tests/settings/settings_invariants.h"
#include "tests/support/argv_settings.h"
#include "tests/support/valid_utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Buttons = std::array<std::string, 3>;
const Buttons noButtons{"", "", ""};

struct Row {
    std::vector<std::string> arguments;  // after the program name
    std::string argumentText;            // rebuilt, before the start-up's cut
    ExpectedSettings expected;
};

const Row rows[] = {
    // Options come first, in their order; texts keep theirs.
    {{"Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No", "/T:30"},
     "/B1:\"~Yes\" /B2:\"~No\" /T:30 \"Disk full~Continue?\" \"Backup\"",
     {.message = "Disk full\nContinue?", .title = "Backup", .buttons = {"~Yes", "~No", ""}, .timeout = 30}},
    {{"Hello World"}, "\"Hello World\"", {.message = "Hello World"}},
    {{"Msg", "Title"}, "\"Msg\" \"Title\"", {.message = "Msg", .title = "Title"}},
    {{"Msg", "/B1:Yes"}, "/B1:\"Yes\" \"Msg\"", {.message = "Msg", .buttons = {"Yes", "", ""}}},
    {{"Msg", "/b2:~No"}, "/b2:\"~No\" \"Msg\"", {.message = "Msg", .buttons = {"", "~No", ""}}},
    {{"Msg", "/B3:Not now"}, "/B3:\"Not now\" \"Msg\"", {.message = "Msg", .buttons = {"", "", "Not now"}}},
    {{"Msg", "/B1:"}, "/B1:\"\" \"Msg\"", {.message = "Msg"}},
    {{"Msg", "/B1:\"Yes\""}, "/B1:\"Yes\" \"Msg\"", {.message = "Msg", .buttons = {"Yes", "", ""}}},
    {{"Msg", "/B1:Say \"hi\""}, "/B1:\"Say \xE2\x80\x9Dhi\xE2\x80\x9D\" \"Msg\"",
     {.message = "Msg", .buttons = {"Say \xE2\x80\x9Dhi\xE2\x80\x9D", "", ""}}},
    {{"Msg", "/F:8.Helv"}, "/F:\"8.Helv\" \"Msg\"", {.message = "Msg", .font = "8.Helv"}},
    {{"Msg", "/f:12.System VIO"}, "/f:\"12.System VIO\" \"Msg\"", {.message = "Msg", .font = "12.System VIO"}},
    {{"Msg", "/T:$1e"}, "/T:$1e \"Msg\"", {.message = "Msg", .buttons = noButtons, .timeout = 30}},
    {{"Msg", "/SM"}, "/SM \"Msg\"", {.message = "Msg", .systemModal = true}},
    {{"Msg", "/bell", "/a:r"}, "/bell /a:r \"Msg\"", {.message = "Msg", .alignment = DT_RIGHT, .ringBell = true}},
    {{"Msg", "/A:C", "/a:r"}, "/A:C /a:r \"Msg\"", {.message = "Msg", .alignment = DT_RIGHT}},
    // Only the option names make an option; anything else beginning with
    // "/" is text, whole.
    {{"/var is full", "Disk"}, "\"/var is full\" \"Disk\"", {.message = "/var is full", .title = "Disk"}},
    {{"/tmp/report.txt written"}, "\"/tmp/report.txt written\"", {.message = "/tmp/report.txt written"}},
    {{"/smb share unreachable"}, "\"/smb share unreachable\"", {.message = "/smb share unreachable"}},
    {{"/belly"}, "\"/belly\"", {.message = "/belly"}},
    {{"Msg", "/X"}, "\"Msg\" \"/X\"", {.message = "Msg", .title = "/X"}},
    {{"Msg", "/B4:x"}, "\"Msg\" \"/B4:x\"", {.message = "Msg", .title = "/B4:x"}},
    {{"/?"}, "/?", {.usage = true}},
    {{""}, "\"\"", {.usage = true}},
    {{"", "Title"}, "\"\" \"Title\"", {.message = "Title"}},
    {{}, "", {.usage = true}},
    // A double quote inside a text is shown as a closing quotation mark, so
    // the text stays whole.
    {{"Screen is 24\" wide", "Monitor", "/B1:~Yes", "/B2:~No", "/T:10"},
     "/B1:\"~Yes\" /B2:\"~No\" /T:10 \"Screen is 24\xE2\x80\x9D wide\" \"Monitor\"",
     {.message = "Screen is 24\xE2\x80\x9D wide", .title = "Monitor", .buttons = {"~Yes", "~No", ""}, .timeout = 10}},
    {{"Say \"hi\" now"}, "\"Say \xE2\x80\x9Dhi\xE2\x80\x9D now\"", {.message = "Say \xE2\x80\x9Dhi\xE2\x80\x9D now"}},
    // "|", "<" and ">" in an argument of their own were quoted for the shell: text.
    {{"Size > 10 GB, delete?", "Disk", "/B1:~Yes", "/B2:~No", "/T:30"},
     "/B1:\"~Yes\" /B2:\"~No\" /T:30 \"Size > 10 GB, delete?\" \"Disk\"",
     {.message = "Size > 10 GB, delete?", .title = "Disk", .buttons = {"~Yes", "~No", ""}, .timeout = 30}},
    {{"Continue? <Y/N>", "Title"}, "\"Continue? <Y/N>\" \"Title\"", {.message = "Continue? <Y/N>", .title = "Title"}},
    {{"a|b", "/B1:x>y"}, "/B1:\"x>y\" \"a|b\"", {.message = "a|b", .buttons = {"x>y", "", ""}}},
    // An argument that begins with a double quote is written in the original
    // line syntax: itself, and the line ends at its first "|", "<" or ">".
    {{"\"Hi\""}, "\"Hi\"", {.message = "Hi"}},
    {{"\"Disk full\" \"Backup\" /B1:\"~Yes\" /T:30"},
     "\"Disk full\" \"Backup\" /B1:\"~Yes\" /T:30",
     {.message = "Disk full", .title = "Backup", .buttons = {"~Yes", "", ""}, .timeout = 30}},
    {{"\"Continue? <Y/N>\" \"Title\""}, "\"Continue? <Y/N>\" \"Title\"", {.message = "Continue"}},
    {{"\"Continue? <Y/N>\"", "Title", "/B1:~Go"}, "/B1:\"~Go\" \"Continue? <Y/N>\" \"Title\"",
     {.message = "Continue", .buttons = {"~Go", "", ""}}},
    {{"--help", "x"}, "\"--help\" \"x\"", {.message = "--help", .title = "x"}},
    // The first "--" ends the options and is left out: every argument behind
    // it is a text, an option name, a leading quote, "/?" and "--" included.
    {{"--", "-x marks the spot", "Title"}, "\"-x marks the spot\" \"Title\"",
     {.message = "-x marks the spot", .title = "Title"}},
    {{"/B1:~Go", "--", "/T:5", "\"Quoted\" /B2:x"}, "/B1:\"~Go\" \"/T:5\" \"\xE2\x80\x9DQuoted\xE2\x80\x9D /B2:x\"",
     {.message = "/T:5", .title = "\xE2\x80\x9DQuoted\xE2\x80\x9D /B2:x", .buttons = {"~Go", "", ""}}},
    {{"Msg", "--", "/SM", "--"}, "\"Msg\" \"/SM\" \"--\"", {.message = "Msg", .title = "--"}},
    {{"--", "/?"}, "\"/?\"", {.message = "/?"}},
    {{"--"}, "", {.usage = true}},
    {{"Msg", "---"}, "\"Msg\" \"---\"", {.message = "Msg", .title = "---"}},
    // Blanks right after an option name's colon are left out: the line is
    // split at blanks, and "/T: 30" would be "/T:" and a text "30".
    {{"Msg", "/T: 30"}, "/T:30 \"Msg\"", {.message = "Msg", .buttons = noButtons, .timeout = 30}},
    {{"Msg", "/t:   $1e"}, "/t:$1e \"Msg\"", {.message = "Msg", .buttons = noButtons, .timeout = 30}},
    {{"Msg", "/B1: ~Yes", "/B2:  \"~No\""}, "/B1:\"~Yes\" /B2:\"~No\" \"Msg\"",
     {.message = "Msg", .buttons = {"~Yes", "~No", ""}}},
    {{"Msg", "/B3: Not now"}, "/B3:\"Not now\" \"Msg\"", {.message = "Msg", .buttons = {"", "", "Not now"}}},
    {{"Msg", "/F: 8.Helv", "/a: r"}, "/F:\"8.Helv\" /a:r \"Msg\"",
     {.message = "Msg", .font = "8.Helv", .alignment = DT_RIGHT}},
    {{"Msg", "/B1: "}, "/B1:\"\" \"Msg\"", {.message = "Msg"}},
    {{"Msg", "/T: 30", "/T:30"}, "/T:30 \"Msg\"", {.message = "Msg", .buttons = noButtons, .timeout = 30}},
    {{"Tab\there"}, "\"Tab\there\"", {.message = "Tab\there"}},
};

TEST(ArgumentRebuild, EveryRowReadsAsTypedOnTheOriginalPlatform)
{
    for (const Row& row : rows) {
        std::string trace = "argv:";
        for (const std::string& argument : row.arguments)
            trace += " [" + argument + "]";
        SCOPED_TRACE(trace);

        const testsupport::Argv argv(row.arguments);
        platform::setCommandLine(argv.argc(), argv.argv());
        EXPECT_EQ(std::string(platform::argumentText()), row.argumentText);
        cutArgumentText();
        PopupSettings settings;
        parseCommandLine(settings);
        expectSettings(settings, row.expected);
        EXPECT_EQ(brokenSettingsInvariant(settings), "");
    }
}

using testsupport::isValidUtf8;
using testsupport::settingsFromArguments;

TEST(ArgumentLineCut, ALongMessageKeepsTheButtonsAndTheCutIsReported)
{
    platform::LineCut cut;
    const PopupSettings settings =
        settingsFromArguments({std::string(249, 'x'), "Backup", "/B1:~Keep", "/B2:~Delete"}, &cut);
    // /B1:"~Keep" /B2:"~Delete" and a blank take 26 bytes; the message keeps
    // 226 bytes between its two quotes, and the title does not fit.
    expectSettings(settings, {.message = std::string(226, 'x'), .buttons = {"~Keep", "~Delete", ""}});
    EXPECT_EQ(cut.argument, 1);
    EXPECT_EQ(cut.keptBytes, 226u);
    EXPECT_EQ(cut.totalBytes, 249u);
    EXPECT_EQ(cut.leftOut, 1);
    EXPECT_EQ(std::strlen(platform::argumentText()), platform::argumentLineRoom);
    EXPECT_EQ(lineCutNotice(cut),
              "merivox2: the command line holds 254 bytes: argument 1 is cut to 226 of its 249 bytes; "
              "1 more argument is left out\n");
}

TEST(ArgumentLineCut, ATextIsCutAtACharacterBoundary)
{
    std::string message = "a";
    for (int i = 0; i < 200; ++i)
        message += "\xC3\xA9";  // é
    platform::LineCut cut;
    const PopupSettings settings = settingsFromArguments({message}, &cut);
    // "a" and 125 of them fill 251 of the 252 bytes between the quotes: the
    // 126th would be split.
    EXPECT_EQ(settings.messageText.view(), message.substr(0, 251));
    EXPECT_TRUE(isValidUtf8(settings.messageText.view()));
    EXPECT_EQ(cut.keptBytes, 251u);
    EXPECT_EQ(cut.leftOut, 0);
    EXPECT_EQ(lineCutNotice(cut), "merivox2: the command line holds 254 bytes: argument 1 is cut to 251 of its 401 bytes\n");
}

TEST(ArgumentLineCut, ShownQuotesAreCutWholeAndCountedAsOneByteOfTheArgument)
{
    platform::LineCut cut;
    const PopupSettings settings = settingsFromArguments({"x" + std::string(300, '"')}, &cut);
    // Each is three bytes: "x" and 83 of them fill 250 of the 252 bytes
    // between the quotes.
    std::string shown = "x";
    for (int i = 0; i < 83; ++i)
        shown += "\xE2\x80\x9D";
    EXPECT_EQ(settings.messageText.view(), shown);
    EXPECT_EQ(cut.keptBytes, 84u);
}

TEST(ArgumentLineCut, BlanksAtTheCutAreLeftOutAndTheQuoteStillCloses)
{
    platform::LineCut cut;
    const PopupSettings settings =
        settingsFromArguments({std::string(247, 'm') + "      tail", "/SM"}, &cut);
    // /SM, a blank and the quote: 247 bytes of the message and its closing
    // quote fit, the blanks behind them are not kept.
    expectSettings(settings, {.message = std::string(247, 'm'), .systemModal = true});
    EXPECT_EQ(cut.keptBytes, 247u);
    EXPECT_EQ(std::string(platform::argumentText()), "/SM \"" + std::string(247, 'm') + "\"");
}

TEST(ArgumentLineCut, RunsOfBlanksCountOnceAsTheParserJoinsThem)
{
    platform::LineCut cut;
    const PopupSettings settings =
        settingsFromArguments({"a" + std::string(1000, ' ') + std::string(240, 'b'), "/SM"}, &cut);
    expectSettings(settings, {.message = "a " + std::string(240, 'b'), .systemModal = true});
    EXPECT_EQ(cut.argument, 0);
    EXPECT_EQ(lineCutNotice(cut), "");
}

TEST(ArgumentLineCut, AnOptionThatDoesNotFitWholeIsLeftOutWhole)
{
    std::vector<std::string> arguments{"Msg"};
    for (int i = 0; i < 25; ++i)
        arguments.push_back("/B1:" + std::string(8, static_cast<char>('a' + i)));
    platform::LineCut cut;
    const PopupSettings settings = settingsFromArguments(arguments, &cut);
    // Each option piece is 14 bytes and a blank: 17 fill the line exactly,
    // the 18th (argument 19) would be cut in half and is left out.
    EXPECT_EQ(cut.argument, 19);
    EXPECT_EQ(cut.keptBytes, 0u);
    EXPECT_EQ(cut.leftOut, 8);  // seven more options and the message
    EXPECT_EQ(lineCutNotice(cut), "merivox2: the command line holds 254 bytes: argument 19 and 8 more are left out\n");
    const std::string text = platform::argumentText();
    EXPECT_EQ(text.size(), platform::argumentLineRoom);
    EXPECT_TRUE(text.ends_with("/B1:\"qqqqqqqq\"")) << text;
    // Without its message the line shows the usage popup.
    expectSettings(settings, {.usage = true});
}

TEST(ArgumentLineCut, AnArgumentInLineSyntaxIsClosedWhereItIsCut)
{
    platform::LineCut cut;
    const std::string line = "\"Title\" \"" + std::string(300, 'q') + "\" /SM";
    const PopupSettings settings = settingsFromArguments({line}, &cut);
    const std::string text = platform::argumentText();
    ASSERT_EQ(text.size(), platform::argumentLineRoom);
    EXPECT_EQ(text.back(), '"');
    EXPECT_EQ(settings.messageText.view(), "Title");
    EXPECT_EQ(settings.title.view(), std::string(244, 'q'));
    EXPECT_EQ(cut.keptBytes, 253u);
}

TEST(ArgumentRebuild, BlockHoldsProgramNameArgumentTextAndTwoNuls)
{
    const char* argv[] = {"/usr/bin/merivox2", "Hi", "/SM", nullptr};
    platform::setCommandLine(3, argv);
    const char* block = platform::commandLineBlock();
    ASSERT_NE(block, nullptr);
    const std::string expected("/usr/bin/merivox2\0/SM \"Hi\"\0\0", 28);
    EXPECT_EQ(std::string(block, expected.size()), expected);
    EXPECT_EQ(platform::argumentText(), block + 18);
}

TEST(ArgumentRebuild, NoArgvLeavesAnEmptyArgumentText)
{
    platform::setCommandLine(0, nullptr);
    EXPECT_STREQ(platform::argumentText(), "");
    EXPECT_STREQ(platform::commandLineBlock(), "merivox2");
}

}  // namespace
