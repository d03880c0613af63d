/*
 * Checks the settings of a popup as they stand before and after defaults are applied, and the
 * limits of their text fields. One helper states what a cleared object looks like, and both the
 * construction test and the reset test end in it. The rest pins the default title's form, the cut
 * of the font text and the numbering of the buttons.
 */
#include "settings/popup_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

void expectZeroOrEmpty(const PopupSettings& settings)
{
    EXPECT_TRUE(settings.title.empty());
    EXPECT_TRUE(settings.messageText.empty());
    for (std::size_t button = 1; button <= 3; ++button)
        EXPECT_TRUE(settings.buttonText[button].empty());
    EXPECT_EQ(settings.fontName(), "");
    EXPECT_EQ(settings.alignmentStyle, 0u);
    EXPECT_EQ(settings.timeoutSeconds, 0u);
    EXPECT_EQ(settings.systemModal, 0);
    EXPECT_EQ(settings.ringBell, 0);
}

TEST(PopupSettings, StartsZeroWhetherConstructedOrZeroFilled)
{
    expectZeroOrEmpty(PopupSettings{});

    alignas(PopupSettings) unsigned char storage[sizeof(PopupSettings)];
    std::memset(storage, 0, sizeof storage);
    // Zeroed raw memory must read the same as a value-initialized object, so the bytes are viewed
    // as settings without running a constructor.
    expectZeroOrEmpty(*std::launder(reinterpret_cast<PopupSettings*>(storage)));
}

TEST(PopupSettings, SetDefaultsClearsWhatTheCommandLineSet)
{
    PopupSettings settings;
    settings.title = "T";
    settings.messageText = "M";
    settings.buttonText[1] = "a";
    settings.buttonText[2] = "b";
    settings.buttonText[3] = "c";
    settings.setFontNameSize("8.Helv");
    settings.alignmentStyle = DT_RIGHT;
    settings.timeoutSeconds = 9;
    settings.systemModal = 1;
    settings.ringBell = 1;

    settings.setDefaults();

    EXPECT_EQ(settings.title.view(), defaultTitleBanner);
    // The title is the one text the defaults leave filled; emptying it lets the shared check cover
    // the other fields.
    settings.title.clear();
    expectZeroOrEmpty(settings);
}

TEST(PopupSettings, DefaultTitleBannerNamesTheProgramAndFits)
{
    EXPECT_TRUE(defaultTitleBanner.starts_with("Merivox/2 V.1.0 "));
    EXPECT_GT(defaultTitleBanner.size(), std::string_view("Merivox/2 V.1.0 ").size());
    EXPECT_LE(defaultTitleBanner.size(), 255u);
}

TEST(PopupSettings, FontTextIsCutAt255AndStaysTerminated)
{
    PopupSettings settings;
    settings.setFontNameSize(std::string(300, 'f'));
    EXPECT_EQ(settings.fontName().size(), 255u);
    EXPECT_EQ(settings.fontNameSize[255], '\0');
    // A shorter text after a full one shows that no tail of the 300-character value remains
    // readable.
    settings.setFontNameSize("12.System VIO");
    EXPECT_STREQ(settings.fontNameSize, "12.System VIO");
}

TEST(PopupSettings, ButtonsAreNumberedOneToThree)
{
    PopupSettings settings;
    settings.buttonText[1] = "one";
    settings.buttonText[3] = "three";
    // Button n lives in texts[n - 1], so 0 and 4 are both out of range.
    EXPECT_EQ(settings.buttonText.texts[0].view(), "one");
    EXPECT_EQ(settings.buttonText.texts[2].view(), "three");
    EXPECT_THROW(settings.buttonText[0], std::out_of_range);
    EXPECT_THROW(settings.buttonText[4], std::out_of_range);
}

}  // namespace
