// The icon's structure read back from its bytes: the bitmap array, both
// colour icons' headers, colour tables, masks and pixel rows.
#include "platform/bytes/resource_bytes.h"
#include "resources/program_icon.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// Walks the icon resource by computed offsets and checks that its parts fit together. Both
// records, each with its headers and colour tables, come first; the mask and image bits of both
// icons follow. A table row gives each icon's positions, small helpers turn a record's start into
// the places of its headers and colours, and the parameterised tests run once per row. The picture
// test goes the whole way a drawing program would: from pixel position to stored byte, to table
// index, to colour.
const std::span<const std::uint8_t> bytes{resources::programIcon};
const platform::ResourceBytes reader{bytes};

struct IconRow {
    const char* name;
    std::size_t recordAt, offNext;
    std::uint32_t cxDisplay, cyDisplay, size, bitCount, colours, hotspot;
    std::size_t maskAt, maskBytes, imageAt, imageBytes;
};

// Bit positions count from the start of the resource, not of the record. The blocks touch: the
// small mask at 0x3C0 plus 256 gives 0x4C0, its image plus 512 gives 0x6C0, where the large mask
// starts.
const IconRow iconRows[] = {
    {"small", 0, 120, 0, 0, 32, 4, 16, 16, 0x3C0, 256, 0x4C0, 512},
    {"large", 120, 0, 1024, 768, 40, 8, 256, 20, 0x6C0, 640, 0x940, 1600},
};

// Members stand in the order the table stores them, blue first, so {0x80, 0, 0} is dark blue, not
// dark red.
struct Bgr {
    std::uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

Bgr colourAt(std::size_t at) { return {bytes[at], bytes[at + 1], bytes[at + 2]}; }

// Where a record's pieces lie: array header 14, mask's file header 14 and
// info header 12, mask colours 6, image headers 26, image colours.
std::size_t maskColoursAt(const IconRow& r) { return r.recordAt + 40; }
std::size_t imageHeaderAt(const IconRow& r) { return r.recordAt + 46; }
std::size_t imageColoursAt(const IconRow& r) { return r.recordAt + 72; }

// Rows are padded to whole 32-bit units. A 40-pixel row at 1 bit gives (40 + 31) / 32 = 2 units, 8
// bytes; a 32-pixel row at 4 bits gives 159 / 32 = 4 units, 16 bytes.
std::size_t rowBytes(std::size_t width, std::size_t bits) { return (width * bits + 31) / 32 * 4; }

class ProgramIcon : public testing::TestWithParam<IconRow> {};

TEST_P(ProgramIcon, ArrayRecordAndFileHeaders)
{
    const IconRow& r = GetParam();
    EXPECT_EQ(reader.text(r.recordAt, 2), "BA");
    EXPECT_EQ(reader.dword(r.recordAt + 2), 40u);  // cbSize, up to the mask's info header
    EXPECT_EQ(reader.dword(r.recordAt + 6), r.offNext);
    EXPECT_EQ(reader.word(r.recordAt + 10), r.cxDisplay);
    EXPECT_EQ(reader.word(r.recordAt + 12), r.cyDisplay);

    struct Header {
        std::size_t at, offBits;
        std::uint32_t cy, bitCount;
    };
    // Both file headers have the same form, so one loop checks them. The mask's differs in being
    // one bit deep and twice as high as the icon, because it holds two masks stacked in one
    // bitmap.
    for (const Header h : {Header{r.recordAt + 14, r.maskAt, 2 * r.size, 1},
                           Header{imageHeaderAt(r), r.imageAt, r.size, r.bitCount}}) {
        SCOPED_TRACE(h.at);
        EXPECT_EQ(reader.text(h.at, 2), "CI");
        EXPECT_EQ(reader.dword(h.at + 2), 26u);
        EXPECT_EQ(reader.word(h.at + 6), r.hotspot);
        EXPECT_EQ(reader.word(h.at + 8), r.hotspot);
        EXPECT_EQ(reader.dword(h.at + 10), h.offBits);
        EXPECT_EQ(reader.dword(h.at + 14), 12u);  // cbFix
        EXPECT_EQ(reader.word(h.at + 18), r.size);
        EXPECT_EQ(reader.word(h.at + 20), h.cy);
        EXPECT_EQ(reader.word(h.at + 22), 1u);  // planes
        EXPECT_EQ(reader.word(h.at + 24), h.bitCount);
    }
}

TEST_P(ProgramIcon, BitsHaveThePaddedRowSizes)
{
    const IconRow& r = GetParam();
    EXPECT_EQ(rowBytes(r.size, 1) * r.size * 2, r.maskBytes);
    EXPECT_EQ(rowBytes(r.size, r.bitCount) * r.size, r.imageBytes);
    EXPECT_EQ(r.maskAt + r.maskBytes, r.imageAt);
    // The next record begins right behind this one's colour table.
    const std::size_t headersEnd = imageColoursAt(r) + 3 * r.colours;
    // Offset 0 marks the last record, whose colour table must then end where the bits begin: 120 +
    // 72 + 3 * 256 = 960 = 0x3C0. For the small icon 72 + 3 * 16 = 120, the start of the large
    // record.
    EXPECT_EQ(headersEnd, r.offNext != 0 ? r.offNext : std::size_t{0x3C0});
}

TEST_P(ProgramIcon, MaskColoursAreBlackThenWhite)
{
    const IconRow& r = GetParam();
    EXPECT_EQ(colourAt(maskColoursAt(r)), (Bgr{0, 0, 0}));
    EXPECT_EQ(colourAt(maskColoursAt(r) + 3), (Bgr{0xFF, 0xFF, 0xFF}));
}

TEST_P(ProgramIcon, EveryPixelNamesAnEntryOfItsTableAndPaddingIsZero)
{
    const IconRow& r = GetParam();
    const std::size_t stride = rowBytes(r.size, r.bitCount);
    const std::size_t used = r.size * r.bitCount / 8;
    for (std::size_t row = 0; row < r.size; ++row)
        for (std::size_t b = used; b < stride; ++b) EXPECT_EQ(bytes[r.imageAt + row * stride + b], 0u);
    // The large mask is where padding occurs: 40 / 8 = 5 bytes of each 8-byte row are used. Image
    // rows fill their stride exactly, 16 bytes in the small icon and 40 in the large one.
    const std::size_t maskStride = rowBytes(r.size, 1);
    for (std::size_t row = 0; row < 2 * r.size; ++row)
        for (std::size_t b = r.size / 8; b < maskStride; ++b) EXPECT_EQ(bytes[r.maskAt + row * maskStride + b], 0u);
}

// Parameterised tests are matched with these rows when the program starts, so the ProgramIcon test
// defined further down runs on them too.
INSTANTIATE_TEST_SUITE_P(Icons, ProgramIcon, testing::ValuesIn(iconRows), testsupport::caseName);

TEST(ProgramIconLayout, HeadersBeforeBitsAndBitsEndTheResource)
{
    EXPECT_EQ(bytes.size(), 3968u);
    EXPECT_EQ(iconRows[1].imageAt + iconRows[1].imageBytes, bytes.size());
}

TEST(ProgramIconLayout, SixteenColourTableIsTheStandardSet)
{
    const std::array<Bgr, 16> standard{{
        {0, 0, 0}, {0x80, 0, 0}, {0, 0x80, 0}, {0x80, 0x80, 0}, {0, 0, 0x80}, {0x80, 0, 0x80},
        {0, 0x80, 0x80}, {0x80, 0x80, 0x80}, {0xCC, 0xCC, 0xCC}, {0xFF, 0, 0}, {0, 0xFF, 0},
        {0xFF, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
    }};
    // Order matters as much as content, since the 4-bit pixels are indices into this table.
    for (std::size_t i = 0; i < standard.size(); ++i)
        EXPECT_EQ(colourAt(imageColoursAt(iconRows[0]) + 3 * i), standard[i]) << i;
}

// Set mask bits: the small icon has none, the large one exactly three.
TEST(ProgramIconLayout, MasksAreClearButForThreePixelsOfTheLargeIcon)
{
    auto setBits = [](const IconRow& r) {
        int count = 0;
        // Each step clears the lowest set bit, so the loop runs once per set bit: 0x28 becomes
        // 0x20, then 0, and counts two.
        for (std::size_t i = 0; i < r.maskBytes; ++i)
            for (std::uint8_t v = bytes[r.maskAt + i]; v != 0; v &= static_cast<std::uint8_t>(v - 1)) ++count;
        return count;
    };
    EXPECT_EQ(setBits(iconRows[0]), 0);
    EXPECT_EQ(setBits(iconRows[1]), 3);
}

// The picture: pale grey ground at the corners, a red frame, a dark title
// bar and grey buttons, in both icons.
Bgr pixel(const IconRow& r, std::size_t column, std::size_t rowFromTop)
{
    const std::size_t stride = rowBytes(r.size, r.bitCount);
    // Rows are stored bottom-up, so the top row of the small icon is stored row 31, at 0x4C0 + 31
    // * 16.
    const std::size_t at = r.imageAt + (r.size - 1 - rowFromTop) * stride;
    std::size_t index = 0;
    if (r.bitCount == 4) {
        const std::uint8_t b = bytes[at + column / 2];
        // Two pixels share a byte, the left one in the high half: column 0 takes b >> 4, column 1
        // the low four bits.
        index = column % 2 ? b & 0x0F : b >> 4;
    } else {
        index = bytes[at + column];
    }
    return colourAt(imageColoursAt(r) + 3 * index);
}

TEST_P(ProgramIcon, PictureShowsThePopup)
{
    const IconRow& r = GetParam();
    const Bgr paleGrey{0xCC, 0xCC, 0xCC};
    EXPECT_EQ(pixel(r, 0, 0), paleGrey);
    EXPECT_EQ(pixel(r, r.size - 1, r.size - 1), paleGrey);
    std::set<std::tuple<int, int, int>> colours;
    for (std::size_t y = 0; y < r.size; ++y)
        for (std::size_t x = 0; x < r.size; ++x) {
            const Bgr c = pixel(r, x, y);
            // Turned round to red, green, blue here, so the triples below read in the usual order.
            colours.insert({c.r, c.g, c.b});
        }
    EXPECT_TRUE(colours.count({0xFF, 0, 0})) << "red frame";
    EXPECT_TRUE(colours.count({0, 0, 0x80})) << "dark title bar";
    EXPECT_TRUE(colours.count({0x80, 0x80, 0x80})) << "grey buttons";
    EXPECT_TRUE(colours.count({0, 0, 0})) << "lines of text";
}

}  // namespace
