// Every palette's text can be read against its ground, and its marks seen:
// contrast ratios as WCAG 2 defines them (relative luminance of sRGB).
#include "platform/display/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using platform::Palette;
namespace palettes = platform::palettes;

double luminance(std::uint32_t rgb)
{
    const auto linear = [](std::uint32_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

double contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PaletteContrast, TheFormulaMatchesKnownRatios)
{
    EXPECT_NEAR(contrast(0x000000, 0xFFFFFF), 21.0, 0.01);
    EXPECT_NEAR(contrast(0x777777, 0xFFFFFF), 4.48, 0.01);
    EXPECT_NEAR(contrast(0x123456, 0x123456), 1.0, 0.001);
}

struct Pair {
    const char* what;
    std::uint32_t Palette::*ink;
    std::uint32_t Palette::*ground;
};

// What is read or looked for against what it is drawn on.
constexpr Pair everyPair[] = {
    {"text", &Palette::text, &Palette::face},
    {"disabled text", &Palette::grayText, &Palette::face},
    {"focus mark", &Palette::focus, &Palette::face},
    {"default outline", &Palette::outline, &Palette::face},
    {"active title", &Palette::titleText, &Palette::titleBar},
    {"inactive title", &Palette::titleText, &Palette::inactiveTitleBar},
};

TEST(PaletteContrast, HighContrastPalettesHoldSevenToOneEverywhere)
{
    for (const Palette* palette : {&palettes::highContrast, &palettes::highContrastDark})
        for (const Pair& pair : everyPair)
            EXPECT_GE(contrast(palette->*pair.ink, palette->*pair.ground), 7.0)
                << pair.what << " in " << (palette == &palettes::highContrast ? "highContrast" : "highContrastDark");
}

// The light and dark palettes: text at 7:1 too, the marks at the 3:1 that
// makes a mark stand out from its ground.
TEST(PaletteContrast, EveryPaletteHasReadableTextAndVisibleMarks)
{
    for (const Palette* palette : {&palettes::light, &palettes::dark, &palettes::highContrast,
                                   &palettes::highContrastDark}) {
        EXPECT_GE(contrast(palette->text, palette->face), 7.0);
        EXPECT_GE(contrast(palette->focus, palette->face), 3.0);
        EXPECT_GE(contrast(palette->outline, palette->face), 3.0);
        EXPECT_GE(contrast(palette->titleText, palette->titleBar), 4.5);
    }
}

TEST(PaletteChoice, EachAppearanceHasItsOwnPalette)
{
    using platform::Appearance;
    EXPECT_EQ(&platform::paletteFor(Appearance::light), &palettes::light);
    EXPECT_EQ(&platform::paletteFor(Appearance::dark), &palettes::dark);
    EXPECT_EQ(&platform::paletteFor(Appearance::highContrast), &palettes::highContrast);
    EXPECT_EQ(&platform::paletteFor(Appearance::highContrastDark), &palettes::highContrastDark);
    EXPECT_LT(luminance(palettes::dark.face), luminance(palettes::dark.text)) << "light ink on a dark ground";
}

}  // namespace
