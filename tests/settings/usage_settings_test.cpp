/*
 * Checks the popup that explains the command line: first its text, character for character and by
 * line length, then the settings that show it. The second test fills fields with other values
 * beforehand, so that it can tell a reset from a field merely left alone.
 */
#include "settings/usage_settings.h"

#include "tests/settings/expected_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string expectedUsageText =
    "Merivox2 \"Message Line1~Line2~...\"\n"
    "         \"Title\" /F:\"Font Name\" /Bell\n"
    "         /T:<Sec.> /SM /A:[L,C,R]\n"
    "         /B[1..3]:\"ButtonText[1..3]\"";

TEST(UsageSettings, TextIsFourLinesOf34_37_33_36Characters)
{
    EXPECT_EQ(std::string(usageText), expectedUsageText);
    // The four lines hold 34 + 37 + 33 + 36 = 140 characters, and three line feeds make 143. This
    // is an ASSERT because the line split below relies on the text.
    ASSERT_EQ(usageText.size(), 143u);
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (std::size_t end; (end = usageText.find('\n', start)) != std::string_view::npos; start = end + 1)
        lengths.push_back(end - start);
    // The last line has no line feed after it, so the loop does not count it.
    lengths.push_back(usageText.size() - start);
    EXPECT_EQ(lengths, (std::vector<std::size_t>{34, 37, 33, 36}));
}

TEST(UsageSettings, ThrowAwayEverythingTheCommandLineSet)
{
    PopupSettings settings;
    settings.title = "T";
    settings.buttonText[1] = "Yes";
    settings.setFontNameSize("8.Helv");
    settings.alignmentStyle = DT_CENTER;
    settings.timeoutSeconds = 3;
    settings.systemModal = 1;

    setUsageSettings(settings);

    EXPECT_EQ(settings.messageText.view(), expectedUsageText);
    EXPECT_STREQ(settings.fontNameSize, "12.System VIO");
    EXPECT_EQ(settings.ringBell, 1);
    EXPECT_EQ(settings.title.view(), defaultTitleBanner);
    EXPECT_TRUE(settings.buttonText[1].empty());
    EXPECT_TRUE(settings.buttonText[2].empty());  // the default-button rule comes afterwards
    EXPECT_EQ(settings.alignmentStyle, DT_LEFT);
    EXPECT_EQ(settings.timeoutSeconds, 0u);
    EXPECT_EQ(settings.systemModal, 0);
}

}  // namespace
