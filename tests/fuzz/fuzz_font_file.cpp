// Arbitrary bytes as a font file: opened through the engine's own stream
// and its FreeType library (with its memory budget), as the face a match's
// values describe, then its glyphs looked up, advanced and rendered. The
// first four bytes choose the face's index, its pixel size, its rendering
// (antialiasing, hinting, autohinter, embedded bitmaps, emboldening, a
// slant) and its hint style; the rest is the file. Every image must hold as
// many pixels as its size says.
#include "platform/fonts/engine_face.h"
#include "platform/fonts/freetype_library.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace platform::text;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

PatternValue value(const char* object, PatternValue::Type type, std::int64_t integer = 0)
{
    PatternValue made;
    made.object = object;
    made.type = type;
    made.integer = integer;
    return made;
}

// The file the face opens: a memory file, rewritten for each input.
int fontFile()
{
    static const int fd = memfd_create("fuzz-font", MFD_CLOEXEC);
    require(fd >= 0, "a memory file");
    return fd;
}

void checkImage(const GlyphImage* image)
{
    if (!image)
        return;
    require(image->width >= 0 && image->height >= 0, "an image has a size");
    const auto pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    require(image->coverage.size() == pixels || image->colours.size() == pixels, "an image holds its pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto freetype = FreeTypeLibrary::create();
    require(freetype != nullptr, "FreeType starts");
    if (size < 5)
        return 0;
    const int fd = fontFile();
    const std::size_t fileSize = size - 4;
    require(ftruncate(fd, 0) == 0 && pwrite(fd, data + 4, fileSize, 0) == static_cast<ssize_t>(fileSize),
            "the file written");

    const std::uint8_t rendering = data[2];
    std::vector<PatternValue> values;
    PatternValue file = value(object::file, PatternValue::Type::text);
    file.text = "/proc/self/fd/" + std::to_string(fd);
    values.push_back(file);
    values.push_back(value(object::index, PatternValue::Type::integer, data[0] & 0x03));
    PatternValue pixels = value(object::pixelSize, PatternValue::Type::real);
    pixels.reals[0] = 1 + data[1] % 96;
    values.push_back(pixels);
    values.push_back(value(object::antialias, PatternValue::Type::boolean, rendering & 1));
    values.push_back(value(object::hinting, PatternValue::Type::boolean, (rendering >> 1) & 1));
    values.push_back(value(object::autohint, PatternValue::Type::boolean, (rendering >> 2) & 1));
    values.push_back(value(object::embeddedBitmap, PatternValue::Type::boolean, (rendering >> 3) & 1));
    values.push_back(value(object::embolden, PatternValue::Type::boolean, (rendering >> 4) & 1));
    values.push_back(value(object::hintStyle, PatternValue::Type::integer, data[3] & 0x03));
    if (rendering & 0x20) {
        PatternValue slant = value(object::matrix, PatternValue::Type::matrix);
        slant.reals[0] = 1, slant.reals[1] = 0.2, slant.reals[2] = 0, slant.reals[3] = 1;
        values.push_back(slant);
    }

    const std::size_t idle = freetype->bytesInUse();
    {
        auto face = EngineFace::open(freetype->library(), values, pixels.reals[0]);
        if (face) {
            require(face->pixelSize() > 0, "an open face has a size");
            std::vector<std::uint32_t> glyphs{0, 1, 2, 3};
            for (char32_t c : {U' ', U'A', U'g', U'\u00e9', U'\u05d0', U'\u0628', U'\u4e2d', U'\U0001F600'})
                glyphs.push_back(face->glyphFor(c));
            for (std::uint32_t glyph : glyphs) {
                face->advance(glyph);
                checkImage(face->image(glyph));
                checkImage(face->image(glyph));  // from the face's cache
            }
        }
    }
    require(freetype->bytesInUse() == idle, "a face gives back all FreeType took for it");
    return 0;
}
