// The icon files for the desktop's theme: a PNG as written decodes, chunk by
// chunk, to the very pixels given, and the pictures are the icon resource's.
#include "platform/x11/icon.h"
#include "resources/program_icon.h"
#include "resources/theme_icons/icon_image.h"
#include "resources/theme_icons/png_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Takes a written PNG apart without an image library and compares it with the picture it came
// from. The chunk reader collects the data by type, zlib unpacks the image data, and the rows are
// then compared pixel by pixel as 0xRRGGBB values. Another test ties the theme pictures to the
// decoded icon resource, so together they link the resource to the pixels in the file. PNG stores
// its numbers with the high byte first, hence the helper here; its cast keeps bytes from 0x80 up
// from being sign-extended.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The file's chunks by type (each checked against its CRC), after its signature.
std::map<std::string, std::string> chunks(const std::string& file)
{
    std::map<std::string, std::string> found;
    EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes come on
    // top of the data.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndian(file, at);
        // The CRC covers type and data but not the length, so these two are cut out together.
        const std::string typeAndData = file.substr(at + 4, 4 + length);
        const auto crc =
            crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size()));
        EXPECT_EQ(bigEndian(file, at + 8 + length), crc) << typeAndData.substr(0, 4);
        // Appending joins the data of chunks with the same type in file order, as a PNG may split
        // its compressed stream over several IDAT chunks.
        found[typeAndData.substr(0, 4)] += typeAndData.substr(4);
        at += 12 + length;
    }
    return found;
}

TEST(ThemeIcons, APngDecodesToThePixelsWritten)
{
    const resources::IconImage image = resources::iconImage<24>();
    testsupport::ScratchFolder folder("theme-icons");
    ASSERT_TRUE(folder.made());
    const std::string path = folder / "icon.png";
    ASSERT_TRUE(resources::writePngFile(path, image));
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    auto found = chunks(file);
    // In a map a count of 1 means only that the type occurs; a repeated header would show up in
    // the size check below.
    ASSERT_EQ(found.count("IHDR"), 1u);
    ASSERT_EQ(found.count("IEND"), 1u);
    const std::string& header = found["IHDR"];
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(bigEndian(header, 0), 24u);
    EXPECT_EQ(bigEndian(header, 4), 24u);
    EXPECT_EQ(header.substr(8), std::string("\x08\x02\x00\x00\x00", 5));  // 8-bit RGB

    // Each row is one filter byte and 24 * 3 colour bytes, 73 in all, so 24 rows make 1752 bytes.
    // Longer data makes uncompress fail, shorter data fails the size check.
    std::string rows(24 * (1 + 24 * 3), '\0');
    uLongf size = rows.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                         reinterpret_cast<const Bytef*>(found["IDAT"].data()), found["IDAT"].size()),
              Z_OK);
    ASSERT_EQ(size, rows.size());
    for (std::size_t row = 0; row < 24; ++row) {
        const std::size_t at = row * (1 + 24 * 3);
        // Filter 0 means the row holds plain colour bytes, which the comparison below relies on.
        ASSERT_EQ(rows[at], 0) << "row " << row << " has a filter";
        for (std::size_t column = 0; column < 24; ++column) {
            const std::size_t pixel = at + 1 + column * 3;
            const std::uint32_t rgb = std::uint32_t(static_cast<unsigned char>(rows[pixel])) << 16
                                      | std::uint32_t(static_cast<unsigned char>(rows[pixel + 1])) << 8
                                      | static_cast<unsigned char>(rows[pixel + 2]);
            ASSERT_EQ(rgb, image.at(row, column)) << row << "," << column;
        }
    }
}

TEST(ThemeIcons, AnUnwritableFileFails)
{
    EXPECT_FALSE(resources::writePngFile("/nonexistent-folder/icon.png", resources::iconImage<16>()));
}

// The theme's 32-pixel icon is the resource's 32-pixel one, pixel for pixel,
// and an enlarged picture is its pixels as blocks.
TEST(ThemeIcons, PicturesAreTheIconResources)
{
    const auto icons = platform::x11::decodeIconResource(resources::programIcon);
    // Two values precede the pixels, the first being the side of 32; more icons may follow, so the
    // size is a lower bound.
    ASSERT_GE(icons.size(), 2u + 32 * 32);
    ASSERT_EQ(icons[0], 32u);
    const resources::IconImage theme = resources::iconImage<32>();
    for (std::size_t i = 0; i < 32 * 32; ++i)
        ASSERT_EQ(icons[2 + i] & 0xffffff, theme.pixels[i]) << i % 32 << "," << i / 32;
    // Each pixel becomes a 4 by 4 block, so row 5, column 127 must equal row 1, column 31 of the
    // plain picture.
    const resources::IconImage large = resources::iconImage<32>(4);
    ASSERT_EQ(large.side, 128u);
    for (std::size_t row = 0; row < 128; ++row)
        for (std::size_t column = 0; column < 128; ++column)
            ASSERT_EQ(large.at(row, column), theme.at(row / 4, column / 4));
}

}  // namespace
