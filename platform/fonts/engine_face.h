// One font file at one pixel size inside the engine: its FreeType face, the
// way its glyphs are loaded and rendered (read from its matched values as
// Xft reads a pattern, so that text looks as it does in Xft programs), and
// caches of its advances and rendered glyphs.
#pragma once

#include "platform/fonts/face_values.h"
#include "platform/fonts/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::text {

// A rendered glyph: coverage (or colour pixels) placed from the glyph's origin.
struct GlyphImage {
    int left = 0;  // columns from the origin to the image's left edge
    int top = 0;   // rows from the image's top edge down to the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width × height, when it has no colours of its own
    std::vector<std::uint32_t> colours;  // width × height premultiplied ARGB, for colour glyphs
};

class EngineFace final : public FontFace {
public:
    // Opens the face that a match's values name. A face of bitmaps alone is
    // scaled from its nearest strike to requestedSize (the match names the
    // strike's size). Null when FreeType cannot open it at its size, or a
    // value has a type its object cannot have.
    static std::unique_ptr<EngineFace> open(FT_Library library, std::vector<PatternValue> values,
                                            double requestedSize);
    ~EngineFace() override;
    EngineFace(const EngineFace&) = delete;
    EngineFace& operator=(const EngineFace&) = delete;

    const std::vector<PatternValue>& values() const override { return matched; }
    double pixelSize() const override { return size; }

    // The same file, index, size and rendering as another match's values
    // asked for at requestedSize.
    bool sameAs(const std::vector<PatternValue>& other, double requestedSize) const;

    bool hasCharacter(char32_t c) const { return glyphFor(c) != 0; }
    // A face of colour glyphs (emoji): blanks and punctuation are not taken from it.
    bool hasColours() const { return FT_HAS_COLOR(face); }
    std::uint32_t glyphFor(char32_t c) const;
    // How far the glyph moves the pen in 26.6 pixels: whole pixels, as Xft
    // advances, so Latin text keeps its look.
    std::int32_t advance(std::uint32_t glyph);
    int ascent() const { return ascentPixels; }
    int descent() const { return descentPixels; }
    // Bitmap-only faces (colour emoji) are drawn scaled from their nearest
    // strike; shaped positions are multiplied by this.
    double strikeScale() const { return bitmapScale; }

    // Null when the glyph cannot be rendered.
    const GlyphImage* image(std::uint32_t glyph);

    // Another library's font object for this face (the shaper's), made by
    // make on first use and destroyed with the face by destroy; null when
    // make failed. The face knows nothing of what it is.
    using ForeignFontMaker = void* (*)(FT_Face face, std::int32_t loadFlags);
    using ForeignFontDestroyer = void (*)(void* font);
    void* foreignFont(ForeignFontMaker make, ForeignFontDestroyer destroy);

private:
    EngineFace(FT_Face face, std::vector<PatternValue> values);
    bool setUp(double requestedSize);
    bool load(std::uint32_t glyph);
    bool plausibleSize(double width, double height) const;

    FT_Face face = nullptr;
    std::vector<PatternValue> matched;
    double size = 0;
    double bitmapScale = 1.0;
    double largestFactor = 1.0;  // of the face's matrix, when it has one
    std::int32_t loadFlags = 0;
    bool monochrome = false;
    bool embolden = false;
    // Advances read from the font's metrics without loading the glyph: where
    // loading would give the same whole pixels (light hinting of an outline
    // face, neither emboldened nor transformed).
    bool quickAdvances = false;
    int ascentPixels = 0;
    int descentPixels = 0;
    std::unordered_map<std::uint32_t, std::int32_t> advances;
    std::unordered_map<std::uint32_t, std::unique_ptr<GlyphImage>> images;
    void* foreign = nullptr;
    ForeignFontDestroyer destroyForeign = nullptr;
};

}  // namespace platform::text
