// argv as a POSIX shell hands it over, rebuilt into the argument text and read
// by the parser as the same line typed on the original platform would be.
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "settings/command_line_parser.h"
#include "tests/settings/expected_settings.h"
#include "tests/settings/settings_invariants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Buttons = std::array<std::string, 3>;
// Takes each argument list through the steps of a program start: set the command line, rebuild the
// argument text, cut it, parse it. A table holds the arguments, the text expected before the cut
// and the settings expected after parsing, so a failure shows which half went wrong. The command
// line is shared state in the platform layer, and each test replaces it before reading. Further
// tests look at the memory block behind the text and at a start without arguments. The empty
// buttons here are for a time-out without button options, where the default "~OK" is not expected.
const Buttons noButtons{"", "", ""};

struct Row {
    std::vector<std::string> arguments;  // after the program name
    std::string argumentText;            // rebuilt, before the start-up's cut
    ExpectedSettings expected;
};

// Plain words gain quotes, and so do the values of /B and /F options, while /T:30 or /SM stay
// bare. Quotes already there are not doubled: /B1:"Yes" stays as it is. Settings a row does not
// name are expected at their defaults. With "Continue? <Y/N>" the text from the < on is lost, so
// even a title given after it does not arrive.
const Row rows[] = {
    {{"Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No", "/T:30"},
     "\"Disk full~Continue?\" \"Backup\" /B1:\"~Yes\" /B2:\"~No\" /T:30",
     {.message = "Disk full\nContinue?", .title = "Backup", .buttons = {"~Yes", "~No", ""}, .timeout = 30}},
    {{"Hello World"}, "\"Hello World\"", {.message = "Hello World"}},
    {{"Msg", "Title"}, "\"Msg\" \"Title\"", {.message = "Msg", .title = "Title"}},
    {{"Msg", "/B1:Yes"}, "\"Msg\" /B1:\"Yes\"", {.message = "Msg", .buttons = {"Yes", "", ""}}},
    {{"Msg", "/b2:~No"}, "\"Msg\" /b2:\"~No\"", {.message = "Msg", .buttons = {"", "~No", ""}}},
    {{"Msg", "/B3:Not now"}, "\"Msg\" /B3:\"Not now\"", {.message = "Msg", .buttons = {"", "", "Not now"}}},
    {{"Msg", "/B1:"}, "\"Msg\" /B1:\"\"", {.message = "Msg"}},
    {{"Msg", "/B1:\"Yes\""}, "\"Msg\" /B1:\"Yes\"", {.message = "Msg", .buttons = {"Yes", "", ""}}},
    {{"Msg", "/F:8.Helv"}, "\"Msg\" /F:\"8.Helv\"", {.message = "Msg", .font = "8.Helv"}},
    {{"Msg", "/f:12.System VIO"}, "\"Msg\" /f:\"12.System VIO\"", {.message = "Msg", .font = "12.System VIO"}},
    {{"Msg", "/T:$1e"}, "\"Msg\" /T:$1e", {.message = "Msg", .buttons = noButtons, .timeout = 30}},
    {{"Msg", "/SM"}, "\"Msg\" /SM", {.message = "Msg", .systemModal = true}},
    {{"Msg", "/bell", "/a:r"}, "\"Msg\" /bell /a:r", {.message = "Msg", .alignment = DT_RIGHT, .ringBell = true}},
    {{"Msg", "/X"}, "\"Msg\" /X", {.message = "Msg", .title = ""}},
    {{"/?"}, "/?", {.usage = true}},
    {{""}, "\"\"", {.usage = true}},
    {{"", "Title"}, "\"\" \"Title\"", {.message = "Title"}},
    {{}, "", {.usage = true}},
    {{"\"Hi\""}, "\"Hi\"", {.message = "Hi"}},
    {{"Say \"hi\""}, "\"Say \"hi\"\"", {.message = "Say \"hi\""}},
    {{"\"Disk full\" \"Backup\" /B1:\"~Yes\" /T:30"},
     "\"Disk full\" \"Backup\" /B1:\"~Yes\" /T:30",
     {.message = "Disk full", .title = "Backup", .buttons = {"~Yes", "", ""}, .timeout = 30}},
    {{"Continue? <Y/N>"}, "\"Continue? <Y/N>\"", {.message = "Continue"}},
    {{"Continue? <Y/N>", "Title"}, "\"Continue? <Y/N>\" \"Title\"", {.message = "Continue"}},
    {{"--help", "x"}, "\"--help\" \"x\"", {.message = "--help", .title = "x"}},
    {{"Tab\there"}, "\"Tab\there\"", {.message = "Tab\there"}},
};

TEST(ArgumentRebuild, EveryRowReadsAsTypedOnTheOriginalPlatform)
{
    for (const Row& row : rows) {
        std::vector<const char*> argv{"merivox2"};
        std::string trace = "argv:";
        for (const std::string& argument : row.arguments) {
            argv.push_back(argument.c_str());
            trace += " [" + argument + "]";
        }
        SCOPED_TRACE(trace);
        // Taken before the closing null pointer is added, so it counts the program name and the
        // arguments only.
        const int argc = static_cast<int>(argv.size());
        argv.push_back(nullptr);

        platform::setCommandLine(argc, argv.data());
        // Must be read before the cut, as the table holds the uncut text.
        EXPECT_EQ(std::string(platform::argumentText()), row.argumentText);
        cutArgumentText();
        // New for each row, so nothing set by an earlier one can hide a missing value.
        PopupSettings settings;
        parseCommandLine(settings);
        expectSettings(settings, row.expected);
        EXPECT_EQ(brokenSettingsInvariant(settings), "");
    }
}

TEST(ArgumentRebuild, BlockHoldsProgramNameArgumentTextAndTwoNuls)
{
    const char* argv[] = {"/usr/bin/merivox2", "Hi", "/SM", nullptr};
    platform::setCommandLine(3, argv);
    const char* block = platform::commandLineBlock();
    ASSERT_NE(block, nullptr);
    // The explicit length keeps the inner NULs: 17 characters of program name and a NUL, 8 of
    // argument text and two NULs make 28.
    const std::string expected("/usr/bin/merivox2\0\"Hi\" /SM\0\0", 28);
    EXPECT_EQ(std::string(block, expected.size()), expected);
    // Compares addresses, not text: the argument text must point into the block itself, right
    // behind the name's 17 characters and NUL.
    EXPECT_EQ(platform::argumentText(), block + 18);
}

// Without even a program name the block falls back to "merivox2", and the argument text is still a
// readable empty string instead of null.
TEST(ArgumentRebuild, NoArgvLeavesAnEmptyArgumentText)
{
    platform::setCommandLine(0, nullptr);
    EXPECT_STREQ(platform::argumentText(), "");
    EXPECT_STREQ(platform::commandLineBlock(), "merivox2");
}

}  // namespace
