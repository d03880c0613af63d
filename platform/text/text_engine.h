// The text engine the graphical displays share. fontconfig chooses the faces
// (the font request's fields one by one, with fallback faces for characters
// the first one lacks), FreeType provides the glyphs, HarfBuzz shapes,
// FriBidi gives each character its embedding level and the layout
// (text_layout.h) puts each line into visual order. A display asks for a
// Font, lays a text out into lines of positioned glyphs, and draws those
// glyphs its own way: X11 from RENDER glyph sets of the glyphs the engine
// renders (one per FontFace), a memory-buffer display with the engine's
// software renderer (text_renderer.h). With a face cache (face_cache.h) a
// face request fontconfig has answered before, with nothing it depends on
// changed since, is answered without fontconfig, whose module
// (font_matcher.h) is then not even loaded; every face is opened from the
// same plain values (face_values.h) whichever answered.
//
// All sizes are whole pixels of the drawing surface at the font's scale; x
// grows to the right from the layout's left edge, y downwards from its top.
// Texts are characters as a window shows them (shown_text.h): a line feed
// ends a paragraph; other control characters are expected to be symbols
// already. Every text is accepted: what no font has is drawn as the primary
// face's missing-glyph box.
//
// Text that needs neither shaping nor bidirectional order (Latin, Greek,
// Cyrillic, CJK, symbols, left to right) is laid out from FreeType alone;
// HarfBuzz and FriBidi are loaded the first time a text needs them, and ICU
// the first time a text's line breaks need more than the program's own
// rules (unicode/break_opportunities.h), so a Latin popup starts without them.
#pragma once

#include "platform/display.h"
#include "platform/fonts/face_request.h"
#include "platform/fonts/face_values.h"
#include "platform/fonts/font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::text {

class FaceCache;

enum class Alignment : std::uint8_t { left, centre, right };

struct LayoutOptions {
    // The width lines are aligned in (and broken to, with wordBreak).
    int width = 0;
    // Break lines that are wider than width where Unicode's line breaking
    // rules allow (line_breaking.h), else between two clusters; a break
    // never falls inside a cluster. Line feeds always break. Blanks at a
    // break and at a paragraph's end go; a break after a soft hyphen shows
    // a hyphen.
    bool wordBreak = false;
    // Each line on its own, whatever the direction of its paragraph: left is
    // left, also for a right-to-left line.
    Alignment alignment = Alignment::left;
    // At most this many lines (0: all of them). The lines beyond are dropped.
    std::size_t maxLines = 0;
    // A line cut short ends in "…" within width: a line wider than width
    // without wordBreak, and the last line kept when maxLines dropped some.
    bool ellipsis = false;
    // The character whose glyph gets the underline (a mnemonic), as an index
    // into the text.
    std::optional<std::size_t> underlined;
};

// One glyph at its place. Glyphs of the ellipsis have cluster == noCluster.
struct PlacedGlyph {
    static constexpr std::uint32_t noCluster = UINT32_MAX;
    const FontFace* face = nullptr;
    std::uint32_t glyph = 0;    // the glyph's index in its face
    int x = 0;                  // its origin, from the layout's left edge
    int y = 0;                  // its baseline, from the layout's top edge
    int advance = 0;            // how far it moves the pen
    std::uint32_t cluster = 0;  // index in the text of the first character of its cluster
};

struct LayoutLine {
    std::size_t begin = 0;       // the text's characters on this line: [begin, end)
    std::size_t end = 0;
    std::size_t firstGlyph = 0;  // its glyphs from left to right:
    std::size_t glyphCount = 0;  // glyphs[firstGlyph, firstGlyph + glyphCount)
    int left = 0;                // its left edge after alignment
    int width = 0;
    int top = 0;
    int baseline = 0;
    bool rightToLeft = false;    // its paragraph's base direction (from its first strong character)
    bool elided = false;         // cut short; ends in "…"
};

struct TextBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TextBox&) const = default;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // line by line, each line's from left to right
    std::vector<LayoutLine> lines;    // one at least for a text that is not empty
    int width = 0;                    // of the widest line
    int height = 0;                   // lines × lineHeight
    int lineHeight = 0;
    // Under the underlined character's glyph (its share of a ligature), below
    // the baseline, a pixel high at scale 1; none when that character is not shown.
    std::optional<TextBox> underline;
    bool complete = true;              // false when lines were dropped or a line was cut
};

class TextEngine {
public:
    struct Options {
        // Given to every face request where fontconfig's configuration has
        // not set them, before fontconfig's defaults. The X11 display passes
        // what the user's Xft resources say (antialias, hinting, hint style,
        // ...), so that they count for the engine as they do for Xft.
        RenderingDefaults renderingDefaults;
        // Where requests are looked up before fontconfig is asked (and
        // loaded), and its answers kept. Unset: the user's own cache
        // (face_cache.h), as every popup uses it. Null: none; fontconfig
        // answers every request (tests and tools that must not touch it).
        std::optional<FaceCache*> faceCache;
    };

    // Null when FreeType cannot be started.
    static std::unique_ptr<TextEngine> create(Options options);
    static std::unique_ptr<TextEngine> create();
    virtual ~TextEngine() = default;

    // The font for a request at a scale; the same request and scale give the
    // same Font. Null when fontconfig finds no font at all.
    virtual Font* openFont(const FontRequest& request, const FontScale& scale) = 0;

    virtual TextLayout layout(Font& font, std::u32string_view text, const LayoutOptions& options) = 0;
    // The width of the widest line of the text laid out without breaking.
    virtual int measure(Font& font, std::u32string_view text) = 0;
};

}  // namespace platform::text
