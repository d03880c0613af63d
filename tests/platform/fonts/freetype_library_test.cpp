// The engine's FreeType library keeps to its memory budget: a font file
// that makes FreeType ask for more fails that face alone, everything it
// took is given back, and ordinary faces open well within it.
#include "platform/fonts/font_file.h"
#include "platform/fonts/freetype_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using platform::text::FreeTypeLibrary;
using platform::text::openFontFile;

constexpr const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = testing::TempDir() + name + "." + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A Type 1 font in PFB segments whose first segment says it is 1.6 GB long:
// FreeType allocates a segment whole before it reads it.
std::string hugeType1Segment()
{
    return std::string("\x80\x01\x00\x00\x00\x60", 6) + "%!PS-AdobeFont-1.0";
}

TEST(FreeTypeLibrary, AFontAskingForMoreThanTheBudgetFailsAlone)
{
    const auto freetype = FreeTypeLibrary::create();
    ASSERT_NE(freetype, nullptr);
    const std::size_t idle = freetype->bytesInUse();
    const std::string hostile = writeFile("huge-type1.pfb", hugeType1Segment());
    ASSERT_EQ(hugeType1Segment().size(), 24u);
    FT_Face face = nullptr;
    EXPECT_EQ(openFontFile(freetype->library(), hostile.c_str(), 0, &face), FT_Err_Out_Of_Memory);
    EXPECT_EQ(face, nullptr);
    EXPECT_LT(freetype->peakBytes(), FreeTypeLibrary::defaultBudget);
    EXPECT_EQ(freetype->bytesInUse(), idle) << "memory of the failed face kept";
    std::remove(hostile.c_str());

    // The library still opens and renders an ordinary face afterwards.
    ASSERT_EQ(openFontFile(freetype->library(), dejaVu, 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
    EXPECT_EQ(FT_Load_Char(face, 'g', FT_LOAD_RENDER), 0);
    EXPECT_GT(face->glyph->bitmap.rows, 0u);
    EXPECT_GT(freetype->bytesInUse(), idle);
    FT_Done_Face(face);
    EXPECT_EQ(freetype->bytesInUse(), idle);
}

// A budget too small for the face: opening or rendering fails with an
// error, at whatever allocation the budget runs out, and nothing is kept.
TEST(FreeTypeLibrary, EveryAllocationThatFailsIsAnErrorNotACrash)
{
    std::size_t needed = 0;
    {
        const auto freetype = FreeTypeLibrary::create();
        FT_Face face = nullptr;
        ASSERT_EQ(openFontFile(freetype->library(), dejaVu, 0, &face), 0);
        FT_Set_Pixel_Sizes(face, 0, 40);
        FT_Load_Char(face, 'g', FT_LOAD_RENDER);
        FT_Done_Face(face);
        needed = freetype->peakBytes();
    }
    ASSERT_GT(needed, 0u);
    int failed = 0;
    for (std::size_t budget = needed / 64; budget < needed; budget += needed / 64) {
        SCOPED_TRACE(budget);
        const auto freetype = FreeTypeLibrary::create(budget);
        if (!freetype)
            continue;  // too little even for the library itself
        const std::size_t idle = freetype->bytesInUse();
        FT_Face face = nullptr;
        const FT_Error opened = openFontFile(freetype->library(), dejaVu, 0, &face);
        FT_Error rendered = opened;
        if (!opened) {
            rendered = FT_Set_Pixel_Sizes(face, 0, 40);
            rendered = rendered ? rendered : FT_Load_Char(face, 'g', FT_LOAD_RENDER);
            FT_Done_Face(face);
        }
        failed += rendered ? 1 : 0;
        EXPECT_LE(freetype->peakBytes(), budget);
        EXPECT_EQ(freetype->bytesInUse(), idle);
    }
    EXPECT_GT(failed, 0);
}

}  // namespace
