// Font files read piece by piece: the same faces and glyphs as FreeType's
// own opening of the file, every failure an error with the file closed, and
// a file cut short under an open face an error rather than a crash.
#include "platform/fonts/font_file.h"
#include "tests/support/fifo_guard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::text::openFontFile;

// Counts the entries of /proc/self/fd, which include ".", ".." and the descriptor opendir itself
// holds. That surplus is the same on every call, so only the difference between two counts means
// anything.
int openDescriptors()
{
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds))
            ++count;
        closedir(fds);
    }
    return count;
}

// Flattens a glyph into bytes that can be compared with ==. An empty result means the load or
// render failed; a blank glyph still yields the two position bytes, so the two cases stay apart.
// Glyphs that load as bitmaps pass through FT_Render_Glyph unchanged.
std::vector<unsigned char> rendered(FT_Face face, FT_UInt glyph, FT_Int32 flags)
{
    if (FT_Load_Glyph(face, glyph, flags) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return {};
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    std::vector<unsigned char> pixels;
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        // Rows are copied at their full pitch, padding included, and abs() is needed because
        // FreeType gives a negative pitch to bitmaps stored bottom up.
        pixels.insert(pixels.end(), line, line + std::abs(bitmap.pitch));
    }
    // The bearings are kept modulo 256, enough to notice a glyph with equal pixels but a shifted
    // position.
    pixels.push_back(static_cast<unsigned char>(face->glyph->bitmap_left));
    pixels.push_back(static_cast<unsigned char>(face->glyph->bitmap_top));
    return pixels;
}

class FontFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        // The process id keeps test processes running side by side out of each other's folder.
        folder = testing::TempDir() + "font_file_test." + std::to_string(getpid());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // Also destroys any face a failed ASSERT left open, since those return from the test
        // before its FT_Done_Face.
        FT_Done_FreeType(library);
        std::filesystem::remove_all(folder);
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Gives up to the asked number of bytes from the file's start: the buffer is trimmed to what
    // was really read, so a shorter file comes back whole and an unreadable one as an empty
    // string.
    static std::string head(const char* path, std::size_t bytes)
    {
        std::ifstream file(path, std::ios::binary);
        std::string data(bytes, '\0');
        file.read(data.data(), static_cast<std::streamsize>(bytes));
        data.resize(static_cast<std::size_t>(file.gcount()));
        return data;
    }

    FT_Library library = nullptr;
    std::string folder;
};

constexpr const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Known {
    const char* file;
    FT_Long index;
    double pixels;  // 0: the face's first strike (bitmap faces)
};

TEST_F(FontFile, OpensTheFacesAndGlyphsFreeTypeOpensFromThePath)
{
    const Known fonts[] = {
        {dejaVu, 0, 13.0},
        {"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf", 0, 16.0},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2, 15.0},  // a collection, not its first face
        {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 0, 0},         // colour bitmaps
    };
    for (const Known& font : fonts) {
        if (access(font.file, R_OK) != 0)
            continue;  // only the fonts scripts/install-deps.sh installs
        SCOPED_TRACE(font.file);
        FT_Face fromPath = nullptr;
        FT_Face fromReads = nullptr;
        ASSERT_EQ(FT_New_Face(library, font.file, font.index, &fromPath), 0);
        ASSERT_EQ(openFontFile(library, font.file, font.index, &fromReads), 0);
        ASSERT_NE(fromReads, nullptr);
        EXPECT_EQ(fromReads->num_glyphs, fromPath->num_glyphs);
        EXPECT_EQ(fromReads->num_faces, fromPath->num_faces);
        EXPECT_STREQ(fromReads->family_name, fromPath->family_name);
        EXPECT_STREQ(fromReads->style_name, fromPath->style_name);
        // Both faces of a font must get the same size and flags before any glyph is compared; a
        // font with strikes swaps the light target for colour.
        FT_Int32 flags = FT_LOAD_TARGET_LIGHT;
        for (FT_Face face : {fromPath, fromReads}) {
            if (font.pixels > 0) {
                ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.pixels)), 0);
            } else {
                ASSERT_EQ(FT_Select_Size(face, 0), 0);
                flags = FT_LOAD_COLOR;
            }
        }
        // Samples about 40 glyphs: 4000 glyphs give a step of 100. Below 40 the division gives 0,
        // and without the lower bound of 1 the loop would never advance.
        const FT_Long step = std::max<FT_Long>(1, fromPath->num_glyphs / 40);
        for (FT_Long glyph = 0; glyph < fromPath->num_glyphs; glyph += step)
            EXPECT_EQ(rendered(fromReads, static_cast<FT_UInt>(glyph), flags),
                      rendered(fromPath, static_cast<FT_UInt>(glyph), flags))
                << "glyph " << glyph;
        FT_Done_Face(fromPath);
        FT_Done_Face(fromReads);
    }
}

TEST_F(FontFile, ClosesTheFileWithTheFace)
{
    const int before = openDescriptors();
    FT_Face face = nullptr;
    ASSERT_EQ(openFontFile(library, dejaVu, 0, &face), 0);
    // Exactly one descriptor stays open as long as the face does, and FT_Done_Face has to give it
    // back.
    EXPECT_EQ(openDescriptors(), before + 1);
    FT_Done_Face(face);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FontFile, FailsWithTheFileClosedOnWhatIsNoFace)
{
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so each
    // open below runs inside returnsDespiteFifo.
    const std::string fifo = folder + "/fifo.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        FT_Long index;
    };
    const Case cases[] = {
        {"missing", folder + "/missing.ttf", 0},
        {"a folder", folder, 0},
        {"empty", write("empty.ttf", ""), 0},
        {"text", write("text.ttf", "not a font, only words\n"), 0},
        {"cut short", write("short.ttf", head(dejaVu, 4096)), 0},
        {"a face it does not have", dejaVu, 7},
        {"a FIFO nobody writes to", fifo, 0},
        {"a device", "/dev/zero", 0},
    };
    for (const Case& c : cases) {
        // Counted afresh for each case, so a descriptor leaked by one is not blamed on the next.
        const int before = openDescriptors();
        FT_Face face = reinterpret_cast<FT_Face>(&library);  // anything but null: must become null
        // Starts as success, so a call that never stores its result fails the check too.
        FT_Error error = 0;
        EXPECT_TRUE(testsupport::returnsDespiteFifo(fifo, [&] { error = openFontFile(library, c.path.c_str(), c.index, &face); }))
            << c.what;
        EXPECT_NE(error, 0) << c.what;
        EXPECT_EQ(face, nullptr) << c.what;
        EXPECT_EQ(openDescriptors(), before) << c.what;
    }
}

// A mapped file cut short under an open face would end the process with
// SIGBUS at the next glyph; read piece by piece, the glyph only fails.
TEST_F(FontFile, AFileCutShortUnderAnOpenFaceFailsItsGlyphs)
{
    // 64 MiB is only a ceiling; head() trims the copy to the font's real size.
    const std::string whole = head(dejaVu, 64u << 20);
    ASSERT_GT(whole.size(), 100000u);
    const std::string path = write("cut.ttf", whole);
    FT_Face face = nullptr;
    ASSERT_EQ(openFontFile(library, path.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 13), 0);
    // The cut comes after the face is open and sized, so the failures below come from loading
    // glyphs, not from opening.
    ASSERT_EQ(truncate(path.c_str(), 2048), 0);
    int failed = 0;
    // Every 97th glyph is tried: 1000 glyphs would mean 11 loads, from 0 to 970.
    for (FT_Long glyph = 0; glyph < face->num_glyphs; glyph += 97)
        failed += FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_TARGET_LIGHT) != 0 ? 1 : 0;
    // Not every load has to fail, as a glyph without an outline or with data read before the cut
    // may still succeed.
    EXPECT_GT(failed, 0);
    FT_Done_Face(face);
}

}  // namespace
