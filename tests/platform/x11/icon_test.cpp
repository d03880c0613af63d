// The icon resource as _NET_WM_ICON images: a small hand-made bitmap array
// shows the row order, colour order and mask; the program's own icon shows
// both of its sizes; damaged bytes give no icon instead of a crash.
#include "platform/x11/icon.h"
#include "resources/program_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::x11::decodeIconResource;

class Bytes {
public:
    void u16(std::uint32_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u8(std::uint32_t v) { put(v, 1); }
    std::size_t size() const { return data.size(); }
    void patch32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t> data;

private:
    void put(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

void fileHeader(Bytes& b, unsigned cx, unsigned cy, unsigned bits)
{
    b.u16(0x4943);  // "CI"
    b.u32(26);
    b.u16(0), b.u16(0);
    b.u32(0);  // offBits, patched once known
    b.u32(12), b.u16(cx), b.u16(cy), b.u16(1), b.u16(bits);
}

// A 2 x 2 icon at 4 bits per pixel: colour index 1 (red) at the top left,
// 2 (green) top right, 3 (blue) bottom left, and the bottom right masked out.
std::vector<std::uint8_t> twoByTwoIcon()
{
    Bytes b;
    b.u16(0x4142), b.u32(40), b.u32(0), b.u16(0), b.u16(0);  // "BA", the only record
    const std::size_t maskHeader = b.size();
    fileHeader(b, 2, 4, 1);
    b.u8(0), b.u8(0), b.u8(0), b.u8(255), b.u8(255), b.u8(255);
    const std::size_t imageHeader = b.size();
    fileHeader(b, 2, 2, 4);
    const std::uint8_t table[16][3] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};  // blue, green, red
    for (const auto& entry : table)
        b.u8(entry[0]), b.u8(entry[1]), b.u8(entry[2]);
    // Mask rows bottom-up: two XOR rows, then two AND rows (bottom row first).
    b.patch32(maskHeader + 10, static_cast<std::uint32_t>(b.size()));
    for (std::uint32_t row : {0u, 0u, 0x40u /* bottom: right pixel masked */, 0u}) {
        b.u8(row), b.u8(0), b.u8(0), b.u8(0);
    }
    b.patch32(imageHeader + 10, static_cast<std::uint32_t>(b.size()));
    b.u8(0x30), b.u8(0), b.u8(0), b.u8(0);  // bottom row: blue, black
    b.u8(0x12), b.u8(0), b.u8(0), b.u8(0);  // top row: red, green
    return b.data;
}

TEST(IconDecoding, RowsFromTheTopInArgbWithTheMaskAsAlpha)
{
    const std::vector<std::uint32_t> expected = {2, 2, 0xffff0000, 0xff00ff00, 0xff0000ff, 0x00000000};
    EXPECT_EQ(decodeIconResource(twoByTwoIcon()), expected);
}

TEST(IconDecoding, TheProgramsIconGivesBothSizes)
{
    auto icons = decodeIconResource(resources::programIcon);
    ASSERT_EQ(icons.size(), 2 + 32 * 32 + 2 + 40 * 40);
    EXPECT_EQ(icons[0], 32u);
    EXPECT_EQ(icons[1], 32u);
    EXPECT_EQ(icons[2 + 32 * 32], 40u);
    EXPECT_EQ(icons[3 + 32 * 32], 40u);
    std::size_t transparent = 0;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const bool sizeField = i < 2 || i == 2 + 32 * 32 || i == 3 + 32 * 32;
        transparent += !sizeField && (icons[i] >> 24) == 0;
    }
    EXPECT_LE(transparent, 3u);  // the masks leave the pictures whole squares
}

TEST(IconDecoding, DamagedBytesGiveNoIconAndNoCrash)
{
    const auto whole = twoByTwoIcon();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_TRUE(decodeIconResource(cut).empty()) << "cut at " << length;
    }
    auto wrongType = whole;
    wrongType[0] = 'X';
    EXPECT_TRUE(decodeIconResource(wrongType).empty());
}

// A record whose next offset points back at itself must not loop.
TEST(IconDecoding, ABackwardChainEnds)
{
    auto looping = twoByTwoIcon();
    Bytes patch;
    patch.data = looping;
    patch.patch32(6, 0);
    EXPECT_EQ(decodeIconResource(patch.data).size(), 6u);
    std::vector<std::uint8_t> twice = looping;
    twice.insert(twice.end(), looping.begin(), looping.end());  // second copy's offsets point into the first
    Bytes chained;
    chained.data = twice;
    chained.patch32(6, static_cast<std::uint32_t>(looping.size()));
    chained.patch32(looping.size() + 6, 0);
    EXPECT_EQ(decodeIconResource(chained.data).size(), 12u);
}

}  // namespace
