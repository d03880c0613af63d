// The icon resource assembled at compile time from the picture generator:
// a bitmap array ("BA") of two colour icons ("CI") in the 1.x bitmap format.
// Every header and colour table comes first; the pixel bits follow, the
// masks (AND half above the XOR half, double height) before each image.
#include "resources/program_icon.h"

#include "resources/byte_writer.h"
#include "resources/icon_picture.h"

namespace resources {
namespace {

struct Bgr {
    std::uint8_t blue, green, red;
};

// The standard sixteen colours, in their order.
constexpr std::array<Bgr, 16> standardColours{{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0xCC, 0xCC, 0xCC}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};

// 256 colours: the standard sixteen, a 6 x 6 x 6 colour cube, 24 greys.
constexpr Bgr colour256(std::size_t index)
{
    if (index < 16) return standardColours[index];
    if (index < 16 + 216) {
        const std::size_t cube = index - 16;
        auto level = [](std::size_t step) { return static_cast<std::uint8_t>(step * 51); };
        return {level(cube % 6), level(cube / 6 % 6), level(cube / 36)};
    }
    const auto grey = static_cast<std::uint8_t>(8 + (index - 232) * 10);
    return {grey, grey, grey};
}

// The picture's colours as indices of the standard set, valid in both tables.
constexpr std::uint8_t paletteIndex(IconColour c)
{
    switch (c) {
    case IconColour::ground: return 8;      // pale grey
    case IconColour::frame: return 12;      // red
    case IconColour::titleBar: return 1;    // dark blue
    case IconColour::window: return 15;     // white
    case IconColour::text: return 0;        // black
    case IconColour::buttonFace: return 8;  // pale grey
    case IconColour::buttonEdge: return 7;  // dark grey
    }
    return 0;
}

// The theme's icon files show the very colours the resource does.
constexpr bool sameColoursAsTheTheme()
{
    for (auto c : {IconColour::ground, IconColour::frame, IconColour::titleBar, IconColour::window, IconColour::text,
                   IconColour::buttonFace, IconColour::buttonEdge}) {
        const Bgr stored = standardColours[paletteIndex(c)];
        if ((std::uint32_t{stored.red} << 16 | std::uint32_t{stored.green} << 8 | stored.blue) != iconColourRgb(c))
            return false;
    }
    return true;
}
static_assert(sameColoursAsTheTheme());

constexpr std::size_t rowBytes(std::size_t width, std::size_t bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

constexpr std::size_t arrayHeaderSize = 14;
constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 12;
constexpr std::size_t recordSize = arrayHeaderSize + fileHeaderSize + infoHeaderSize;  // up to the mask's info header

struct IconSpec {
    std::size_t size;
    std::size_t bitsPerPixel;
    std::size_t colours;
    std::uint16_t cxDisplay, cyDisplay;
};

constexpr IconSpec small{32, 4, 16, 0, 0};
constexpr IconSpec large{40, 8, 256, 1024, 768};

constexpr std::size_t headersSize(const IconSpec& s)
{
    return recordSize + 2 * 3 + fileHeaderSize + infoHeaderSize + s.colours * 3;
}
constexpr std::size_t maskSize(const IconSpec& s) { return rowBytes(s.size, 1) * s.size * 2; }
constexpr std::size_t imageSize(const IconSpec& s) { return rowBytes(s.size, s.bitsPerPixel) * s.size; }

constexpr std::size_t largeRecordAt = headersSize(small);
constexpr std::size_t smallMaskAt = largeRecordAt + headersSize(large);
constexpr std::size_t smallImageAt = smallMaskAt + maskSize(small);
constexpr std::size_t largeMaskAt = smallImageAt + imageSize(small);
constexpr std::size_t largeImageAt = largeMaskAt + maskSize(large);
constexpr std::size_t iconEnd = largeImageAt + imageSize(large);

static_assert(largeRecordAt == 0x78);
static_assert(smallMaskAt == 0x3C0 && smallImageAt == 0x4C0);
static_assert(largeMaskAt == 0x6C0 && largeImageAt == 0x940);
static_assert(iconEnd == programIconSize);

using Writer = ByteWriter<programIconSize>;

constexpr void writeFileHeader(Writer& w, const IconSpec& s, std::size_t offBits, std::size_t height,
                               std::size_t bitsPerPixel)
{
    w.u8('C');
    w.u8('I');
    w.u32(static_cast<std::uint32_t>(fileHeaderSize + infoHeaderSize));
    w.u16(static_cast<std::uint32_t>(s.size / 2));  // hotspot in the middle
    w.u16(static_cast<std::uint32_t>(s.size / 2));
    w.u32(static_cast<std::uint32_t>(offBits));
    w.u32(infoHeaderSize);
    w.u16(static_cast<std::uint32_t>(s.size));
    w.u16(static_cast<std::uint32_t>(height));
    w.u16(1);
    w.u16(static_cast<std::uint32_t>(bitsPerPixel));
}

constexpr void writeColour(Writer& w, Bgr c)
{
    w.u8(c.blue);
    w.u8(c.green);
    w.u8(c.red);
}

constexpr void writeHeaders(Writer& w, const IconSpec& s, std::size_t offNext, std::size_t maskAt,
                            std::size_t imageAt)
{
    w.u8('B');
    w.u8('A');
    w.u32(recordSize);
    w.u32(static_cast<std::uint32_t>(offNext));
    w.u16(s.cxDisplay);
    w.u16(s.cyDisplay);
    writeFileHeader(w, s, maskAt, s.size * 2, 1);
    writeColour(w, {0x00, 0x00, 0x00});
    writeColour(w, {0xFF, 0xFF, 0xFF});
    writeFileHeader(w, s, imageAt, s.size, s.bitsPerPixel);
    for (std::size_t i = 0; i < s.colours; ++i) writeColour(w, s.colours == 16 ? standardColours[i] : colour256(i));
}

// Mask rows bottom-up: the XOR half (all clear) first, then the AND half.
// transparentTopLeft clears the top-left corner (three pixels) to the screen.
constexpr void writeMask(Writer& w, const IconSpec& s, bool transparentTopLeft)
{
    const std::size_t bytes = rowBytes(s.size, 1);
    for (std::size_t row = 0; row < s.size * 2; ++row) {
        std::uint8_t first = 0;
        if (transparentTopLeft && row == 2 * s.size - 1) first = 0xC0;  // top row: two pixels
        if (transparentTopLeft && row == 2 * s.size - 2) first = 0x80;  // the row below: one
        w.u8(first);
        for (std::size_t b = 1; b < bytes; ++b) w.u8(0);
    }
}

template <std::size_t N>
constexpr void writeImage(Writer& w, const IconSpec& s)
{
    constexpr IconPicture<N> picture = drawIconPicture<N>();
    const std::size_t bytes = rowBytes(N, s.bitsPerPixel);
    for (std::size_t fromBottom = 0; fromBottom < N; ++fromBottom) {
        const auto& row = picture[N - 1 - fromBottom];
        std::size_t written = 0;
        if (s.bitsPerPixel == 4) {
            for (std::size_t column = 0; column < N; column += 2, ++written)
                w.u8(static_cast<std::uint32_t>(paletteIndex(row[column]) << 4 | paletteIndex(row[column + 1])));
        } else {
            for (std::size_t column = 0; column < N; ++column, ++written) w.u8(paletteIndex(row[column]));
        }
        for (; written < bytes; ++written) w.u8(0);
    }
}

// A layout check inside constant evaluation: a throw there fails the build.
constexpr void expectAt(const Writer& w, std::size_t offset)
{
    if (w.at != offset) throw "icon layout differs from its offsets";
}

constexpr auto assemble()
{
    Writer w;
    writeHeaders(w, small, largeRecordAt, smallMaskAt, smallImageAt);
    expectAt(w, largeRecordAt);
    writeHeaders(w, large, 0, largeMaskAt, largeImageAt);
    expectAt(w, smallMaskAt);
    writeMask(w, small, false);
    writeImage<32>(w, small);
    expectAt(w, largeMaskAt);
    writeMask(w, large, true);
    writeImage<40>(w, large);
    return w;
}

constexpr auto assembled = assemble();
static_assert(assembled.at == programIconSize, "every byte of the icon is written");

}  // namespace

constinit const std::array<std::uint8_t, programIconSize> programIcon = assembled.bytes;

}  // namespace resources
