#include "platform/x11/icon.h"
#include "platform/doscalls/resource_bytes.h"

#include <cstddef>
#include <optional>

namespace platform::x11 {
namespace {

constexpr std::uint16_t typeBitmapArray = 0x4142;  // "BA"
constexpr std::uint16_t typeColourIcon = 0x4943;   // "CI"
constexpr std::size_t arrayHeaderSize = 14;
constexpr std::size_t fileHeaderSize = 26;  // file header with its 12-byte info header
constexpr unsigned maximumSide = 256;
constexpr std::size_t maximumMembers = 16;

// One bitmap's header: its size and depth, and where its bits start.
struct BitmapHeader {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitCount = 0;
    std::size_t bitsOffset = 0;
    std::size_t colourTable = 0;  // right behind the header
};

std::optional<BitmapHeader> readBitmapHeader(const ResourceBytes& reader, std::size_t at)
{
    auto type = reader.word(at);
    auto bits = reader.dword(at + 10);
    auto infoSize = reader.dword(at + 14);
    auto width = reader.word(at + 18);
    auto height = reader.word(at + 20);
    auto planes = reader.word(at + 22);
    auto bitCount = reader.word(at + 24);
    if (!type || !bits || !infoSize || !width || !height || !planes || !bitCount)
        return std::nullopt;
    if (*type != typeColourIcon || *infoSize != 12 || *planes != 1)
        return std::nullopt;
    return BitmapHeader{*width, *height, *bitCount, *bits, at + fileHeaderSize};
}

std::size_t rowBytes(unsigned width, unsigned bitCount)
{
    return (std::size_t(width) * bitCount + 31) / 32 * 4;
}

unsigned pixelIndex(const ResourceBytes& reader, std::size_t row, unsigned x, unsigned bitCount)
{
    std::size_t bit = std::size_t(x) * bitCount;
    std::uint8_t byte = reader.at(row + bit / 8);
    unsigned shift = 8 - bitCount - unsigned(bit % 8);
    return (byte >> shift) & ((1u << bitCount) - 1);
}

// One colour icon: a mask of double height (XOR half first, AND half above
// it) and the colour image behind it. Appends it to out, or nothing.
bool appendIcon(const ResourceBytes& reader, std::size_t maskHeaderAt, std::vector<std::uint32_t>& out)
{
    auto mask = readBitmapHeader(reader, maskHeaderAt);
    if (!mask || mask->bitCount != 1)
        return false;
    auto image = readBitmapHeader(reader, mask->colourTable + 2 * 3);
    if (!image || (image->bitCount != 1 && image->bitCount != 4 && image->bitCount != 8))
        return false;
    const unsigned width = image->width;
    const unsigned height = image->height;
    if (width == 0 || height == 0 || width > maximumSide || height > maximumSide || mask->width != width
        || mask->height != 2 * height)
        return false;

    const std::size_t colours = std::size_t(1) << image->bitCount;
    const std::size_t maskRow = rowBytes(width, 1);
    const std::size_t imageRow = rowBytes(width, image->bitCount);
    if (!reader.holds(image->colourTable, colours * 3) || !reader.holds(mask->bitsOffset, maskRow * 2 * height)
        || !reader.holds(image->bitsOffset, imageRow * height))
        return false;

    out.push_back(width);
    out.push_back(height);
    for (unsigned top = 0; top < height; ++top) {
        const std::size_t storedRow = height - 1 - top;  // rows are stored bottom-up
        const std::size_t andRow = mask->bitsOffset + (height + storedRow) * maskRow;
        const std::size_t colourRow = image->bitsOffset + storedRow * imageRow;
        for (unsigned x = 0; x < width; ++x) {
            if (pixelIndex(reader, andRow, x, 1) != 0) {
                out.push_back(0);  // transparent (or screen-inverting, which we cannot show)
                continue;
            }
            const std::size_t entry = image->colourTable + 3 * pixelIndex(reader, colourRow, x, image->bitCount);
            const std::uint32_t blue = reader.at(entry);
            const std::uint32_t green = reader.at(entry + 1);
            const std::uint32_t red = reader.at(entry + 2);
            out.push_back(0xff000000u | red << 16 | green << 8 | blue);
        }
    }
    return true;
}

}  // namespace

std::vector<std::uint32_t> decodeIconResource(std::span<const std::uint8_t> bytes)
{
    const ResourceBytes reader(bytes);
    std::vector<std::uint32_t> icons;
    std::size_t record = 0;
    for (std::size_t member = 0; member < maximumMembers; ++member) {
        auto type = reader.word(record);
        auto next = reader.dword(record + 6);
        if (!type || !next || *type != typeBitmapArray)
            break;
        appendIcon(reader, record + arrayHeaderSize, icons);
        // The chain must move forward, so a damaged offset cannot loop.
        if (*next == 0 || *next <= record)
            break;
        record = *next;
    }
    return icons;
}

}  // namespace platform::x11
