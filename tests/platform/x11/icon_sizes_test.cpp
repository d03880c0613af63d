// The icon sizes added for _NET_WM_ICON: every side once, ordered, scaled by
// area from the closest icon given, and damaged lists left alone.
#include "platform/x11/icon.h"
#include "platform/x11/icon_sizes.h"
#include "resources/program_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using platform::x11::withIconSizes;

// The sides in the list, in its order; empty when it does not add up.
std::vector<unsigned> sides(const std::vector<std::uint32_t>& icons)
{
    std::vector<unsigned> found;
    for (std::size_t at = 0; at + 2 <= icons.size(); at += 2 + std::size_t(icons[at]) * icons[at + 1]) {
        EXPECT_EQ(icons[at], icons[at + 1]);
        found.push_back(icons[at]);
    }
    return found;
}

// One square icon of side whose pixels are given by pixel(x, y).
template <class Pixel>
std::vector<std::uint32_t> squareIcon(unsigned side, Pixel pixel)
{
    std::vector<std::uint32_t> icon = {side, side};
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x) icon.push_back(pixel(x, y));
    return icon;
}

TEST(IconSizes, TheProgramsIconAtEverySideOnceAndInOrder)
{
    const auto icons = withIconSizes(platform::x11::decodeIconResource(resources::programIcon));
    EXPECT_EQ(sides(icons), (std::vector<unsigned>{16, 24, 32, 40, 48, 64}));
    // Opaque squares, as the resource's pictures are, but for the 40-pixel
    // one's top-left corner (and what is made from it).
    for (std::size_t at = 0; at < icons.size(); at += 2 + std::size_t(icons[at]) * icons[at + 1]) {
        const unsigned side = icons[at];
        for (unsigned i = 0; i < side * side; ++i) {
            if ((icons[at + 2 + i] >> 24) != 0xff) {
                EXPECT_TRUE(i % side < side / 8 && i / side < side / 8) << side << " px: " << i % side << ","
                                                                       << i / side;
            }
        }
    }
}

// A 32-pixel checkerboard of 2 x 2 blocks halves into single pixels of the
// same colours (16 divides 32), and doubles into 4 x 4 blocks (64).
TEST(IconSizes, WholeMultiplesKeepColoursExact)
{
    auto colour = [](unsigned x, unsigned y) { return ((x / 2 + y / 2) % 2) ? 0xffff0000u : 0xff0000ffu; };
    const auto icons = withIconSizes(squareIcon(32, colour));
    ASSERT_EQ(sides(icons), (std::vector<unsigned>{16, 24, 32, 40, 48, 64}));
    const std::uint32_t* sixteen = icons.data() + 2;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) ASSERT_EQ(sixteen[y * 16 + x], colour(2 * x, 2 * y)) << x << "," << y;
    std::size_t at = 0;
    while (icons[at] != 64) at += 2 + std::size_t(icons[at]) * icons[at + 1];
    const std::uint32_t* sixtyFour = icons.data() + at + 2;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) ASSERT_EQ(sixtyFour[y * 64 + x], colour(x / 2, y / 2)) << x << "," << y;
}

// Enlarged by a whole multiple, a pixel of any alpha keeps its value, and a
// transparent one becomes 0 whatever colour it carried, as averaging gives.
TEST(IconSizes, WholeMultiplesKeepPartialAlphaExact)
{
    const std::uint32_t shades[] = {0x80ff0000u, 0x00123456u, 0x01fefefeu, 0xfe0000ffu, 0x7f7f7f7fu};
    auto colour = [&shades](unsigned x, unsigned y) { return shades[(x * 7 + y * 3) % std::size(shades)]; };
    const auto icons = withIconSizes(squareIcon(32, colour));
    std::size_t at = 0;
    while (icons[at] != 64) at += 2 + std::size_t(icons[at]) * icons[at + 1];
    const std::uint32_t* sixtyFour = icons.data() + at + 2;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            const std::uint32_t source = colour(x / 2, y / 2);
            ASSERT_EQ(sixtyFour[y * 64 + x], (source >> 24) ? source : 0u) << x << "," << y;
        }
}

// A transparent pixel lends its neighbour's average no colour, only alpha.
TEST(IconSizes, TransparentPixelsLendNoColour)
{
    // Left column opaque green, right column transparent "white".
    auto pixel = [](unsigned x, unsigned) { return x % 2 ? 0x00ffffffu : 0xff00ff00u; };
    const auto icons = withIconSizes(squareIcon(32, pixel));
    const std::uint32_t halved = icons[2];
    EXPECT_EQ(halved & 0xffffff, 0x00ff00u);
    EXPECT_NEAR(static_cast<double>(halved >> 24), 127.5, 1.0);
}

TEST(IconSizes, EmptyAndDamagedListsStayAsGiven)
{
    EXPECT_TRUE(withIconSizes({}).empty());
    const std::vector<std::uint32_t> claimsMore = {4, 4, 1, 2, 3};
    EXPECT_EQ(withIconSizes(claimsMore), claimsMore);
    const std::vector<std::uint32_t> zeroSide = {0, 4};
    EXPECT_EQ(withIconSizes(zeroSide), zeroSide);
    const std::vector<std::uint32_t> huge = {0xffffffff, 0xffffffff, 1};
    EXPECT_EQ(withIconSizes(huge), huge);
}

}  // namespace
