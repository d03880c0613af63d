// Face names as fontconfig families, and point sizes held in range.
#include "platform/fonts/font_pattern.h"

#include <gtest/gtest.h>

namespace {

using platform::text::clampedPoints;
using platform::text::familyForFace;

TEST(FontFace, SystemFacesBecomeGenericFamilies)
{
    const std::pair<const char*, const char*> faces[] = {
        {"System VIO", "monospace"},   {"System Monospaced", "monospace"}, {"Courier", "monospace"},
        {"System Proportional", "sans-serif"}, {"Helv", "sans-serif"},     {"WarpSans", "sans-serif"},
        {"Tms Rmn", "serif"},          {"system vio", "monospace"},        {"HELV", "sans-serif"},
        {"", "sans-serif"},
    };
    for (auto [face, family] : faces)
        EXPECT_EQ(familyForFace(face), family) << '"' << face << '"';
}

// Any other name goes to fontconfig unchanged, pattern syntax and all: it is
// a family field there, never parsed.
TEST(FontFace, OtherFacesAreAskedForAsTheyAre)
{
    for (const char* face : {"DejaVu Serif", "Comic Sans MS", "Sans:weight=200", "Courier New", "System"})
        EXPECT_EQ(familyForFace(face), face);
}

TEST(FontFace, OnlyTheTextModeFacesAreSizedByTheirCell)
{
    for (const char* face : {"System VIO", "system monospaced"})
        EXPECT_TRUE(platform::text::isSizedByCell(face)) << face;
    for (const char* face : {"Courier", "Helv", "", "DejaVu Sans Mono", "System VIO Bold"})
        EXPECT_FALSE(platform::text::isSizedByCell(face)) << face;
}

TEST(FontFace, PointSizesAreHeldInASaneRange)
{
    EXPECT_EQ(clampedPoints(0), platform::text::minimumPoints);
    EXPECT_EQ(clampedPoints(10), 10.0);
    EXPECT_EQ(clampedPoints(144), 144.0);
    EXPECT_EQ(clampedPoints(4000000000u), platform::text::maximumPoints);
}

}  // namespace
