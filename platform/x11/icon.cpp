#include "platform/x11/icon.h"
#include "platform/bytes/resource_bytes.h"

#include <concepts>
#include <cstddef>
#include <optional>

namespace platform::x11 {
namespace {

constexpr std::uint16_t typeBitmapArray = 0x4142;  // "BA"
constexpr std::uint16_t typeColourIcon = 0x4943;   // "CI"
constexpr unsigned maximumSide = 256;
constexpr std::size_t maximumMembers = 16;

// One member of a bitmap array, as stored in front of its icon.
struct BitmapArrayHeader {
    USHORT usType = 0;
    ULONG cbSize = 0;
    ULONG offNext = 0;  // the next member, 0 at the last
    USHORT cxDisplay = 0;
    USHORT cyDisplay = 0;
};

template <class Header, class Visit>
    requires std::same_as<std::remove_const_t<Header>, BitmapArrayHeader>
constexpr void forEachField(Header& h, Visit&& visit)
{
    visit(h.usType), visit(h.cbSize), visit(h.offNext), visit(h.cxDisplay), visit(h.cyDisplay);
}

// A bitmap's file header with its 12-byte info header, then its colour table.
struct BitmapFileHeader {
    USHORT usType = 0;
    ULONG cbSize = 0;
    SHORT xHotspot = 0;
    SHORT yHotspot = 0;
    ULONG offBits = 0;
    ULONG cbFix = 0;  // the info header's size
    USHORT cx = 0;
    USHORT cy = 0;
    USHORT cPlanes = 0;
    USHORT cBitCount = 0;
};

template <class Header, class Visit>
    requires std::same_as<std::remove_const_t<Header>, BitmapFileHeader>
constexpr void forEachField(Header& h, Visit&& visit)
{
    visit(h.usType), visit(h.cbSize), visit(h.xHotspot), visit(h.yHotspot), visit(h.offBits), visit(h.cbFix),
        visit(h.cx), visit(h.cy), visit(h.cPlanes), visit(h.cBitCount);
}

static_assert(storedSize<BitmapArrayHeader>() == 14 && storedSize<BitmapFileHeader>() == 26);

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
    auto header = reader.record<BitmapFileHeader>(at);
    if (!header || header->usType != typeColourIcon || header->cbFix != 12 || header->cPlanes != 1)
        return std::nullopt;
    return BitmapHeader{header->cx, header->cy, header->cBitCount, header->offBits,
                        at + storedSize<BitmapFileHeader>()};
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

    // The colour table as pixels once, and the icon written in place: a
    // popup decodes every size of its icon before its window is shown.
    std::uint32_t palette[256];
    for (std::size_t c = 0; c < colours; ++c) {
        const std::size_t entry = image->colourTable + 3 * c;
        const std::uint32_t blue = reader.at(entry);
        const std::uint32_t green = reader.at(entry + 1);
        const std::uint32_t red = reader.at(entry + 2);
        palette[c] = 0xff000000u | red << 16 | green << 8 | blue;
    }
    const std::size_t first = out.size();
    out.resize(first + 2 + std::size_t(width) * height);
    std::uint32_t* pixel = out.data() + first;
    *pixel++ = width;
    *pixel++ = height;
    for (unsigned top = 0; top < height; ++top) {
        const std::size_t storedRow = height - 1 - top;  // rows are stored bottom-up
        const std::size_t andRow = mask->bitsOffset + (height + storedRow) * maskRow;
        const std::size_t colourRow = image->bitsOffset + storedRow * imageRow;
        for (unsigned x = 0; x < width; ++x) {
            // Transparent (or screen-inverting, which we cannot show) where the AND mask is set.
            *pixel++ = pixelIndex(reader, andRow, x, 1) != 0 ? 0 : palette[pixelIndex(reader, colourRow, x, image->bitCount)];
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
        auto arrayHeader = reader.record<BitmapArrayHeader>(record);
        if (!arrayHeader || arrayHeader->usType != typeBitmapArray)
            break;
        appendIcon(reader, record + storedSize<BitmapArrayHeader>(), icons);
        // The chain must move forward, so a damaged offset cannot loop.
        if (arrayHeader->offNext == 0 || arrayHeader->offNext <= record)
            break;
        record = arrayHeader->offNext;
    }
    return icons;
}

}  // namespace platform::x11
