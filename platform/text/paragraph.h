// One paragraph of a text (the characters between two line feeds) as the
// layout needs it: each character's embedding level, face and script, the
// runs they form, and the runs shaped into glyphs.
#pragma once

#include "platform/fonts/engine_font.h"
#include "platform/text/line_breaking.h"
#include "platform/text/shaping/complex_shaper.h"
#include "platform/text/text_engine.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::text {

// Positions in 26.6 fixed point pixels; y upwards.
struct ShapedGlyph {
    EngineFace* face = nullptr;
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;  // index into the whole text
    std::int64_t advance = 0;
    std::int64_t xOffset = 0;
    std::int64_t yOffset = 0;
};

// Characters of one level, face and script, shaped alike. Its glyphs are in
// visual order (right to left runs come out reversed).
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    int level = 0;
    std::vector<ShapedGlyph> glyphs;
};

// The clusters of shaped runs, in logical order, covering the runs' characters.
std::vector<Cluster> clustersOf(const std::vector<TextRun>& runs);

class Paragraph {
public:
    // text is the whole text; the paragraph is text[begin, end).
    Paragraph(EngineFont& font, std::u32string_view text, std::size_t begin, std::size_t end);

    std::size_t begin() const { return first; }
    std::size_t end() const { return last; }
    int baseLevel() const { return base; }
    int levelAt(std::size_t i) const { return levels[i - first]; }
    // Whether the character belongs to the cluster of the one before it.
    bool extendsAt(std::size_t i) const { return extending[i - first]; }

    // The runs of text[from, to) in logical order, shaped with that stretch
    // as their only context (a line's glyphs take the forms they have at its ends).
    std::vector<TextRun> shape(std::size_t from, std::size_t to) const;

    // One character shaped by itself at the paragraph's base level, its
    // glyphs marked as belonging to no cluster (the ellipsis).
    TextRun shapeAlone(char32_t c) const;

private:
    struct Properties {
        EngineFace* face = nullptr;
        std::uint32_t script = 0;
        bool complex = false;  // shaped by the complex shaper
        int level = 0;
        bool operator==(const Properties&) const = default;
    };
    Properties propertiesAt(std::size_t i) const;
    // Shapes context[start, start + length) into run; clusters count from clusterBase.
    void shapeRun(TextRun& run, EngineFace& face, std::uint32_t script, bool complex, std::u32string_view context,
                  std::size_t start, std::size_t length, std::size_t clusterBase) const;
    void keepClusterTogether(std::size_t at);
    void resolveScripts();
    void markComplexWords();

    EngineFont& font;
    std::u32string_view text;
    std::size_t first = 0;
    std::size_t last = 0;
    const MxComplexShaper* shaper = nullptr;  // null when every character is simple
    int base = 0;
    std::vector<std::int8_t> levels;
    std::vector<bool> extending;
    std::vector<EngineFace*> faces;
    std::vector<std::uint32_t> scripts;
    std::vector<bool> complex;
};

}  // namespace platform::text
