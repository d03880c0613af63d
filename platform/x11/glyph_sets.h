// The engine's rendered glyphs kept on the X server: one A8 glyph set per
// engine face, holding the coverage images the engine renders, and one
// ARGB picture per colour glyph (emoji). A layout is drawn in one
// RenderCompositeGlyphs request through an A8 mask, so that where glyphs
// overlap their coverage adds up before it is blended, as the engine's
// software renderer does; colour glyphs are then composited over it.
#pragma once

#include "platform/text/text_engine.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::x11 {

class GlyphSets {
public:
    // Null when the server lacks RENDER 0.10 (solid fills) or the formats
    // needed: A8, ARGB32, and one for the screen's default visual.
    static std::unique_ptr<GlyphSets> open(::Display* display, int screen);
    ~GlyphSets();
    GlyphSets(const GlyphSets&) = delete;
    GlyphSets& operator=(const GlyphSets&) = delete;

    // After the server is gone nothing more is said to it.
    void abandon() { abandoned = true; }

    // The format of pixmaps of the screen's default visual and depth.
    XRenderPictFormat* windowFormat() const { return visualFormat; }

    // Draws the layout's glyphs in colour with its top-left corner at (x, y)
    // of target. Each glyph is sent to the server the first time it is
    // drawn; one the engine cannot render, or too big for a request, is
    // left out.
    void draw(Picture target, const XRenderColor& colour, const text::TextLayout& layout, int x, int y);

    // How many glyph images have been sent to the server so far.
    std::size_t uploads() const { return uploaded; }

private:
    struct Entry {
        enum class Kind : std::uint8_t { none, coverage, colours } kind = Kind::none;
        Picture picture = 0;  // colour glyphs
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct FaceGlyphs {
        GlyphSet set = 0;
        std::unordered_map<std::uint32_t, Entry> glyphs;
    };

    GlyphSets(::Display* display, int screen, XRenderPictFormat* a8, XRenderPictFormat* argb,
              XRenderPictFormat* visual);
    const Entry& entry(const text::FontFace& face, FaceGlyphs& glyphs, std::uint32_t index);
    bool addCoverage(FaceGlyphs& glyphs, std::uint32_t index, const Entry& placed, const std::uint8_t* coverage);
    Picture colourPicture(const std::uint32_t* colours, int width, int height);
    FaceGlyphs& glyphsOf(const text::FontFace& face);
    std::size_t requestBytes() const;

    ::Display* dpy = nullptr;
    Window root = 0;
    XRenderPictFormat* maskFormat = nullptr;
    XRenderPictFormat* colourFormat = nullptr;
    XRenderPictFormat* visualFormat = nullptr;
    bool colourPixmaps = false;  // the screen has depth-32 pixmaps for colour glyphs
    std::unordered_map<const text::FontFace*, FaceGlyphs> faces;
    std::size_t uploaded = 0;
    bool abandoned = false;
    // Reused from draw to draw.
    std::vector<unsigned int> ids;
    std::vector<XGlyphElt32> elements;
    std::vector<std::pair<int, int>> places;  // each element's glyph origin in the target
    std::vector<std::uint8_t> padded;
};

}  // namespace platform::x11
