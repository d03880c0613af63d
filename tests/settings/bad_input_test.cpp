// Input no one should send still yields settings, and the work stays linear:
// these cases must simply finish.
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "settings/command_line_parser.h"
#include "tests/settings/expected_settings.h"
#include "tests/settings/settings_invariants.h"
#include "tests/support/argv_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::settingsFromArguments;

TEST(BadInput, BytesThatAreNotUtf8PassThroughUnchanged)
{
    const std::string bytes = "\xff\xfe\x80 \xc3\x28 \xed\xa0\x80";
    const PopupSettings settings = settingsFromArguments({bytes, "\x01\x1b[31m"});
    expectSettings(settings, {.message = bytes, .title = "\x01\x1b[31m"});
}

TEST(BadInput, OneMegabyteArgument)
{
    const PopupSettings settings = settingsFromArguments({std::string(1 << 20, 'x')});
    // The word is cut to 255 characters, the line to a blank and 254 of them;
    // the message leaves out the first (the quote) and the last.
    EXPECT_EQ(settings.messageText.view(), std::string(252, 'x'));
    EXPECT_EQ(brokenSettingsInvariant(settings), "");
}

TEST(BadInput, OneMegabyteOfBlanksBetweenWords)
{
    std::string spread;
    for (int i = 0; i < 200; ++i)
        spread += "w" + std::string(5000, ' ');
    platform::setArgumentText("\"Msg\" " + spread + "/SM");
    PopupSettings settings;
    parseCommandLine(settings);
    EXPECT_EQ(settings.messageText.view(), "Msg");
    EXPECT_EQ(brokenSettingsInvariant(settings), "");
}

TEST(BadInput, HundredThousandArguments)
{
    std::vector<std::string> arguments{"Msg"};
    for (int i = 0; i < 100000; ++i)
        arguments.push_back(i % 2 ? "/SM" : "word");
    const PopupSettings settings = settingsFromArguments(arguments);
    EXPECT_EQ(settings.messageText.view(), "Msg");
    EXPECT_EQ(settings.systemModal, 1);
    EXPECT_EQ(brokenSettingsInvariant(settings), "");
}

TEST(BadInput, RedirectionCharactersInArgumentsOfTheirOwnAreText)
{
    const PopupSettings settings = settingsFromArguments({"<", ">", "|"});
    expectSettings(settings, {.message = "<", .title = "|"});
}

}  // namespace
