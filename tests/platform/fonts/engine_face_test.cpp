// A face's advances are whole pixels of the glyphs as FreeType loads them
// with the face's rendering settings, however the engine comes by them
// (light hinting reads them from the font's metrics without loading).
#include "platform/fonts/engine_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

using platform::text::EngineFace;
using platform::text::PatternValue;
namespace object = platform::text::object;

// Opens faces from lists of pattern values and checks them against FreeType itself or a table:
// their advances, which lists open at all, when two lists make the same face, and the images of
// malformed fonts. Setting pairs the hinting values put into such a list with the FreeType load
// flags that should give the same glyphs. Each test makes its own FT_Library, and the faces opened
// from it have to be gone before FT_Done_FreeType, which destroys whatever faces the library still
// has.
struct Setting {
    const char* what;
    int hintStyle;
    bool hinting;
    FT_Int32 loadFlags;  // what loading such a glyph takes
};

TEST(EngineFaceAdvances, AreThoseOfTheLoadedGlyphs)
{
    const char* files[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    };
    // Medium loads with the light target just as slight does; only full takes the normal one. The
    // last row keeps the slight style but turns hinting off, which adds FT_LOAD_NO_HINTING.
    const Setting settings[] = {
        {"slight", platform::text::hintSlight, true, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP},
        {"medium", platform::text::hintMedium, true, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP},
        {"full", platform::text::hintFull, true, FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP},
        {"unhinted", platform::text::hintSlight, false, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP},
    };
    const double sizes[] = {9.0, 13.333333333333332, 16.0, 26.666666666666664};
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    // Counts the glyphs really compared. Missing fonts and glyphs that do not load are skipped, so
    // without this count a machine with no fonts would pass having checked nothing.
    int compared = 0;
    for (const char* file : files) {
        if (access(file, R_OK) != 0)
            continue;  // the test fonts are those scripts/install-deps.sh installs; some may be missing
        // The reference face, opened by plain FreeType and kept over all settings and sizes of the
        // file; the engine's own face is opened anew for each of them.
        FT_Face loaded = nullptr;
        ASSERT_EQ(FT_New_Face(library, file, 0, &loaded), 0) << file;
        for (const Setting& setting : settings)
            for (double size : sizes) {
                const std::vector<PatternValue> match = {
                    {object::file, PatternValue::Type::text, 0, {}, file},
                    {object::pixelSize, PatternValue::Type::real, 0, {size}, {}},
                    {object::hintStyle, PatternValue::Type::integer, setting.hintStyle, {}, {}},
                    {object::hinting, PatternValue::Type::boolean, setting.hinting ? 1 : 0, {}, {}},
                };
                auto face = EngineFace::open(library, match, size);
                ASSERT_NE(face, nullptr) << file;
                // The size goes in as 26.6 fixed point, 64 units to a pixel, and the cast drops
                // the rest: 13.33 px becomes 853. A resolution of 0 means 72 dpi to FreeType,
                // where a point is a pixel.
                ASSERT_EQ(FT_Set_Char_Size(loaded, 0, static_cast<FT_F26Dot6>(size * 64.0), 0, 0), 0);
                int differing = 0;
                // At most 800 glyphs of a file, as each is loaded once for every pair of the four
                // settings and four sizes.
                const auto glyphs = static_cast<std::uint32_t>(std::min<FT_Long>(loaded->num_glyphs, 800));
                for (std::uint32_t glyph = 0; glyph < glyphs; ++glyph) {
                    if (FT_Load_Glyph(loaded, glyph, setting.loadFlags) != 0)
                        continue;
                    // Rounds to the nearest whole pixel while staying in 26.6 units: 850 (13.28
                    // px) plus 32 is 882, and clearing the low six bits leaves 832, which is 13
                    // px. From 864 (13.5 px) on it gives 896, or 14 px. advance() has to answer in
                    // the same units.
                    const auto expected = static_cast<std::int32_t>((loaded->glyph->advance.x + 32) & ~FT_Pos{63});
                    // Adds 1 for a mismatch, so a wrong setting gives one failure with its count
                    // and not up to 800 messages.
                    differing += face->advance(glyph) != expected;
                    ++compared;
                }
                EXPECT_EQ(differing, 0) << file << " " << setting.what << " at " << size << " px";
            }
        FT_Done_Face(loaded);
    }
    EXPECT_GT(compared, 0) << "no test font found";
    FT_Done_FreeType(library);
}

}  // namespace

namespace {

// A face's values may come from the face cache: one whose values fontconfig
// could not have given (an object of the wrong type, no file) opens no face,
// and the request goes to fontconfig instead.
TEST(EngineFaceOpen, TakesOnlyValuesFontconfigCouldHaveGiven)
{
    const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (access(file.c_str(), R_OK) != 0)
        GTEST_SKIP() << "no " << file;
    using Type = PatternValue::Type;
    const PatternValue fileValue{object::file, Type::text, 0, {}, file};
    const PatternValue size{object::pixelSize, Type::real, 0, {13.0}, {}};
    // In these rows numbers stand in for each other: a pixel size may be an integer, a hint style
    // or an index a real. Text, booleans and matrices are held to their own type. The index must
    // also name a face the file has, so -1 and 7 fail on their value though their type is right.
    const struct {
        const char* what;
        std::vector<PatternValue> values;
        bool opens;
    } cases[] = {
        {"file and size", {fileValue, size}, true},
        {"a whole pixel size", {fileValue, {object::pixelSize, Type::integer, 13, {}, {}}}, true},
        {"an object the engine does not read, of any type", {fileValue, size, {"foundry", Type::integer, 3, {}, {}}},
         true},
        {"no file", {size}, false},
        {"an empty file name", {{object::file, Type::text, 0, {}, ""}, size}, false},
        {"a file as a number", {{object::file, Type::integer, 1, {}, {}}, size}, false},
        {"a pixel size as text", {fileValue, {object::pixelSize, Type::text, 0, {}, "13"}}, false},
        {"antialias as a number", {fileValue, size, {object::antialias, Type::integer, 0, {}, {}}}, false},
        {"a hint style as a boolean", {fileValue, size, {object::hintStyle, Type::boolean, 1, {}, {}}}, false},
        {"a hint style as a real", {fileValue, size, {object::hintStyle, Type::real, 0, {1.0}, {}}}, true},
        {"an index as a real", {fileValue, size, {object::index, Type::real, 0, {0.0}, {}}}, true},
        {"a matrix as a real", {fileValue, size, {object::matrix, Type::real, 0, {2.0}, {}}}, false},
        {"a negative index", {fileValue, size, {object::index, Type::integer, -1, {}, {}}}, false},
        {"an index beyond the file's faces", {fileValue, size, {object::index, Type::integer, 7, {}, {}}}, false},
    };
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    // Each face is a temporary that ends with its statement, so none is left when the library is
    // freed.
    for (const auto& c : cases)
        EXPECT_EQ(EngineFace::open(library, c.values, 13.0) != nullptr, c.opens) << c.what;
    FT_Done_FreeType(library);
}

// Two matches are one face when they agree on everything a face is drawn
// with, whatever else they name.
TEST(EngineFaceSameAs, ComparesWhatAFaceIsDrawnWith)
{
    const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (access(file.c_str(), R_OK) != 0)
        GTEST_SKIP() << "no " << file;
    using Type = PatternValue::Type;
    // The pixel size has to stay the second entry: the larger size below is made by changing the
    // element at index 1.
    const std::vector<PatternValue> values = {{object::file, Type::text, 0, {}, file},
                                              {object::pixelSize, Type::real, 0, {13.0}, {}},
                                              {object::hintStyle, Type::integer, 1, {}, {}}};
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    auto face = EngineFace::open(library, values, 13.0);
    ASSERT_NE(face, nullptr);
    // Appends to a copy, so each comparison differs from the opened list by exactly one value.
    auto with = [&](PatternValue extra) {
        auto more = values;
        more.push_back(std::move(extra));
        return more;
    };
    EXPECT_TRUE(face->sameAs(values, 13.0));
    EXPECT_TRUE(face->sameAs(with({object::family, Type::text, 0, {}, "Other Name"}), 13.0));
    // The opened list names neither embolden nor antialias. These two lines therefore also hold
    // that a missing value is not taken as emboldened, nor as antialiasing switched off.
    EXPECT_FALSE(face->sameAs(with({object::embolden, Type::boolean, 1, {}, {}}), 13.0));
    EXPECT_FALSE(face->sameAs(with({object::antialias, Type::boolean, 0, {}, {}}), 13.0));
    auto bigger = values;
    // The size is changed in the list and in the pixels asked for alike, as a real request for 14
    // px would have it.
    bigger[1].reals[0] = 14.0;
    EXPECT_FALSE(face->sameAs(bigger, 14.0));
    face.reset();  // before its library
    FT_Done_FreeType(library);
}

}  // namespace

namespace {

using platform::text::GlyphImage;

// Booleans travel in the integer field as 1 or 0; the reals and the text stay empty.
PatternValue flag(const char* object, bool on)
{
    return {object, PatternValue::Type::boolean, on ? 1 : 0, {}, {}};
}

// Font files the fuzzer made (tests/platform/fonts/hostile/): a BDF glyph
// whose file gives no pixels (FreeType leaves the buffer out), and an
// outline whose coordinates make a 41-pixel face's glyph 2115 by 10219
// pixels. Each glyph is no image, or an image that holds its pixels and
// stays within a few times the face's size.
TEST(EngineFaceImages, AGlyphOfAHostileFileIsNoImageOrAWholeOne)
{
    const struct {
        const char* file;
        double pixels;
        std::vector<PatternValue> rendering;
    } cases[] = {
        {"bdf_glyph_without_pixels.bdf", 25,
         {flag(object::antialias, true), flag(object::hinting, false), flag(object::embeddedBitmap, true)}},
        {"truetype_glyph_of_10219_rows.ttf", 41,
         {flag(object::antialias, true), flag(object::hinting, true), flag(object::autohint, true),
          flag(object::embolden, true), {object::hintStyle, PatternValue::Type::integer, 1, {}, {}},
          {object::matrix, PatternValue::Type::matrix, 0, {1, 0.2, 0, 1}, {}}}},
    };
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // HOSTILE_FONTS has to be a string literal, since it is joined to the "/" when compiled.
        // File and size come first, and the case's rendering values are appended after them.
        std::vector<PatternValue> match = {
            {object::file, PatternValue::Type::text, 0, {}, std::string(HOSTILE_FONTS "/") + c.file},
            {object::pixelSize, PatternValue::Type::real, 0, {c.pixels}, {}},
        };
        match.insert(match.end(), c.rendering.begin(), c.rendering.end());
        auto face = EngineFace::open(library, match, c.pixels);
        // The file itself has to open: a face refused here would leave the glyph checks below
        // without anything to look at.
        ASSERT_NE(face, nullptr);
        for (std::uint32_t glyph = 0; glyph < 8; ++glyph) {
            // Null is an accepted answer for a glyph; only an image that is handed out has to meet
            // the checks below.
            const GlyphImage* image = face->image(glyph);
            if (!image)
                continue;
            // The bound is 100 pixels for the 25-pixel face and 164 for the 41-pixel one, far
            // below the 10219 rows that the outline asks for.
            EXPECT_LE(image->width, 4 * c.pixels) << "glyph " << glyph;
            EXPECT_LE(image->height, 4 * c.pixels) << "glyph " << glyph;
            const auto pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
            // One of the two vectors has to hold an entry for each pixel, so an image of 10 by 12
            // needs 120. An image that claims a size but has both vectors empty fails.
            EXPECT_TRUE(image->coverage.size() == pixels || image->colours.size() == pixels) << "glyph " << glyph;
        }
    }
    FT_Done_FreeType(library);
}

}  // namespace
