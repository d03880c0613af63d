// What the engine asks of HarfBuzz and FriBidi, behind a C interface so that
// they can live in a module of their own (merivox2-shaping.so) that the
// engine loads the first time a text needs them. The module and the engine
// share FreeType, so a face passes between them as an FT_Face.
#pragma once

#include <cstdint>

extern "C" {

typedef struct FT_FaceRec_* FT_Face;

// One shaped glyph; positions in 26.6 fixed point pixels, y upwards.
struct MxShapedGlyph {
    std::uint32_t glyph;
    std::uint32_t cluster;  // index into the text of its cluster's first character
    std::int32_t xAdvance;
    std::int32_t xOffset;
    std::int32_t yOffset;
};

struct MxComplexShaper {
    // The embedding level of each character of a paragraph (levels: length
    // entries), its base direction taken from its first strong character
    // (left to right when it has none). Returns the paragraph's level (0 or
    // 1), or -1 when the levels cannot be found.
    int (*paragraphLevels)(const std::uint32_t* text, std::uint32_t length, std::int8_t* levels);
    // The character's script as an ISO 15924 tag ('Zyyy' common, 'Zinh' inherited).
    std::uint32_t (*script)(std::uint32_t c);
    // Whether the character belongs to the cluster of the one before it
    // (marks, joiners, variation selectors, emoji modifiers and tags).
    int (*extendsCluster)(std::uint32_t c);
    // A shaping font for a face whose size is set; null on failure.
    void* (*createFont)(FT_Face face, std::int32_t loadFlags);
    void (*destroyFont)(void* font);
    // Shapes text[start, start + length) of a text of textLength characters
    // (the rest is context) in one direction and script. Writes at most
    // capacity glyphs, in visual order, and returns how many there are.
    std::uint32_t (*shape)(void* font, const std::uint32_t* text, std::uint32_t textLength, std::uint32_t start,
                           std::uint32_t length, int rightToLeft, std::uint32_t script, MxShapedGlyph* glyphs,
                           std::uint32_t capacity);
};

// The module's one entry point.
const MxComplexShaper* merivox2_complex_shaper(void);
}

namespace platform::text {

// The shaper, loaded on first use; null when it cannot be loaded (said once
// on stderr): texts are then laid out without shaping, left to right.
const MxComplexShaper* complexShaper();

}  // namespace platform::text
