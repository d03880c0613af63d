// A face's advances are whole pixels of the glyphs as FreeType loads them
// with the face's rendering settings, however the engine comes by them
// (light hinting reads them from the font's metrics without loading).
#include "platform/display/engine_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

using platform::text::EngineFace;
using platform::text::PatternValue;
namespace object = platform::text::object;

// Checks EngineFace::advance against the advance FreeType reports after really loading the same
// glyph, for each readable font, setting and size. A Setting pairs what the engine is told, the
// hint style and the hinting switch, with the flags a plain FT_Face needs for the same rendering.
// Both faces come from one FT_Library, and the plain one is resized for every combination before
// its glyphs are loaded.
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
    // Medium expects the same light target as slight; only full takes the normal one. The last row
    // keeps a hint style but switches hinting off, which has to win.
    const Setting settings[] = {
        {"slight", platform::text::hintSlight, true, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP},
        {"medium", platform::text::hintMedium, true, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP},
        {"full", platform::text::hintFull, true, FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP},
        {"unhinted", platform::text::hintSlight, false, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP},
    };
    const double sizes[] = {9.0, 13.333333333333332, 16.0, 26.666666666666664};
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    int compared = 0;
    for (const char* file : files) {
        if (access(file, R_OK) != 0)
            continue;  // the test fonts are those scripts/install-deps.sh installs; some may be missing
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
                // FreeType takes sizes in 64ths: 13.33 times 64 is 853.33, cut to 853. Zero
                // resolutions mean 72 dpi, where a point is a pixel, and the zero height copies
                // the width.
                ASSERT_EQ(FT_Set_Char_Size(loaded, 0, static_cast<FT_F26Dot6>(size * 64.0), 0, 0), 0);
                int differing = 0;
                const auto glyphs = static_cast<std::uint32_t>(std::min<FT_Long>(loaded->num_glyphs, 800));
                for (std::uint32_t glyph = 0; glyph < glyphs; ++glyph) {
                    // A glyph FreeType cannot load gives nothing to compare with, so it is skipped
                    // and not counted.
                    if (FT_Load_Glyph(loaded, glyph, setting.loadFlags) != 0)
                        continue;
                    // Rounds 64ths to the nearest whole pixel: an advance of 550 becomes 582, and
                    // clearing the low six bits leaves 576, which is 9 pixels.
                    const auto expected = static_cast<std::int32_t>((loaded->glyph->advance.x + 32) & ~FT_Pos{63});
                    differing += face->advance(glyph) != expected;
                    ++compared;
                }
                // Differences are summed per combination, so a wrong setting gives one failure
                // instead of hundreds.
                EXPECT_EQ(differing, 0) << file << " " << setting.what << " at " << size << " px";
            }
        FT_Done_Face(loaded);
    }
    // With every font missing, the loops above would pass without checking anything.
    EXPECT_GT(compared, 0) << "no test font found";
    FT_Done_FreeType(library);
}

}  // namespace
