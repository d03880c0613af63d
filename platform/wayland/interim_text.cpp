/*
 * Asks fontconfig for the font closest to a request, opens that file with FreeType and draws text
 * from it glyph by glyph. The object TextFace::open returns owns both FreeType handles and a cache
 * of rendered glyphs. Measuring and drawing both go through glyphFor, which renders a glyph on
 * first use and keeps it as long as the face lives. Since both add up the same cached whole-pixel
 * advances, the measured width is exactly how far drawing moves.
 */
#include "platform/wayland/interim_text.h"
#include "platform/display/font_pattern.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace platform::wayland {
namespace {

struct Glyph {
    pixman_image_t* mask = nullptr;  // null for a glyph without ink
    int left = 0;
    int top = 0;
    long advance = 0;
};

class FreeTypeFace final : public TextFace {
public:
    FreeTypeFace(FT_Library opened, FT_Face loaded) : library(opened), face(loaded) {}
    ~FreeTypeFace() override
    {
        for (auto& [index, glyph] : glyphs)
            if (glyph.mask)
                pixman_image_unref(glyph.mask);
        // The face goes before the library, because closing the library would free its faces as
        // well.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // FreeType metrics count 64 units to a pixel. Adding 63 before the shift rounds up, so 705
    // units (just over 11 pixels) give 12 and no row is cut off.
    int ascent() const override { return static_cast<int>((face->size->metrics.ascender + 63) >> 6); }
    // The descender is negative below the baseline, so it is negated first: -200 units give (200 +
    // 63) >> 6 = 4.
    int descent() const override { return static_cast<int>((-face->size->metrics.descender + 63) >> 6); }

    long measure(std::u32string_view text) override
    {
        long width = 0;
        for (char32_t c : text)
            width += glyphFor(c).advance;
        return width;
    }

    void draw(pixman_image_t* target, const pixman_color_t& colour, int x, int baseline,
              std::u32string_view text) override
    {
        pixman_image_t* ink = pixman_image_create_solid_fill(&colour);
        for (char32_t c : text) {
            const Glyph& glyph = glyphFor(c);
            // Top is the distance from the baseline up to the first row of the mask, hence
            // subtracted. A glyph without a mask, such as a space, still moves x below.
            if (glyph.mask)
                pixman_image_composite32(PIXMAN_OP_OVER, ink, glyph.mask, target, 0, 0, 0, 0, x + glyph.left,
                                         baseline - glyph.top, pixman_image_get_width(glyph.mask),
                                         pixman_image_get_height(glyph.mask));
            x += static_cast<int>(glyph.advance);
        }
        pixman_image_unref(ink);
    }

private:
    const Glyph& glyphFor(char32_t character)
    {
        // The cache is keyed by glyph index, so characters the font lacks share the entry of index
        // 0.
        const FT_UInt index = FT_Get_Char_Index(face, character);
        auto found = glyphs.find(index);
        if (found != glyphs.end())
            return found->second;
        // The entry exists before loading starts: a glyph that fails stays blank with no advance
        // and is not tried again.
        Glyph& glyph = glyphs[index];
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0
            || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0)
            return glyph;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Rounded to the nearest pixel: 410 units give 6, 420 give 7.
        glyph.advance = (face->glyph->advance.x + 32) >> 6;
        glyph.left = face->glyph->bitmap_left;
        glyph.top = face->glyph->bitmap_top;
        if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return glyph;
        const int width = static_cast<int>(bitmap.width);
        const int height = static_cast<int>(bitmap.rows);
        glyph.mask = pixman_image_create_bits(PIXMAN_a8, width, height, nullptr, 0);
        if (!glyph.mask)
            return glyph;
        auto* rows = reinterpret_cast<unsigned char*>(pixman_image_get_data(glyph.mask));
        const int stride = pixman_image_get_stride(glyph.mask);
        // Copied row by row because the two strides differ: pixman pads rows to four bytes, so a
        // mask 5 wide has a stride of 8.
        for (int row = 0; row < height; ++row)
            std::memcpy(rows + row * stride, bitmap.buffer + row * bitmap.pitch, bitmap.width);
        return glyph;
    }

    FT_Library library;
    FT_Face face;
    std::unordered_map<FT_UInt, Glyph> glyphs;
};

}  // namespace

std::unique_ptr<TextFace> TextFace::open(const FontRequest& request, double scale)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    const std::string family = text::familyForFace(request.face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const double points = text::clampedPoints(request.points);
    // Twelve points become 16 pixels at scale 1 and 24 at scale 1.5; a face sized by cell takes
    // its number as pixels.
    const double pixels = (text::isSizedByCell(request.face) ? points : points * 96.0 / 72.0) * scale;
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    if (request.bold)
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (request.italic)
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    // FcFontMatch expects both substitutions to have run on the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const bool opened = file && FT_Init_FreeType(&library) == 0
                        && FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0;
    // The file name points into the match, so the match must outlive FT_New_Face.
    FcPatternDestroy(match);
    if (!opened) {
        if (library)
            FT_Done_FreeType(library);
        return nullptr;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixels)));
    return std::make_unique<FreeTypeFace>(library, face);
}

}  // namespace platform::wayland
