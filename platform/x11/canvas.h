// What a control is painted into: its back-buffer pixmap, drawn through
// RENDER where the server has it, else in memory by the engine's software
// renderer and put into the pixmap in one piece. Both draw the same pixels.
#pragma once

#include "platform/text/text_engine.h"
#include "platform/x11/colours.h"
#include "platform/x11/glyph_sets.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace platform::x11 {

class Canvas {
public:
    virtual ~Canvas() = default;
    // A box of one colour; nothing where width or height is not positive.
    virtual void fill(const Colour& colour, int x, int y, int width, int height) = 0;
    // The layout's glyphs with its top-left corner at (x, y), and its
    // underline when it has one.
    virtual void text(const Colour& colour, const text::TextLayout& layout, int x, int y) = 0;
};

class RenderCanvas final : public Canvas {
public:
    RenderCanvas(::Display* display, Picture target, GlyphSets& glyphs) : dpy(display), picture(target), sets(glyphs) {}
    void fill(const Colour& colour, int x, int y, int width, int height) override;
    void text(const Colour& colour, const text::TextLayout& layout, int x, int y) override;

private:
    ::Display* dpy;
    Picture picture;
    GlyphSets& sets;
};

class MemoryCanvas final : public Canvas {
public:
    MemoryCanvas(int pixelsWide, int pixelsHigh);
    void fill(const Colour& colour, int x, int y, int width, int height) override;
    void text(const Colour& colour, const text::TextLayout& layout, int x, int y) override;

    // Whether the server's pixmaps of this visual and depth take the
    // pixels as they are: a TrueColor visual.
    static bool suits(const Visual& visual);
    // Puts what was painted into target (of the visual and depth given) at
    // its top-left corner; false if no image could be made of it.
    bool put(::Display* display, Drawable target, Visual* visual, int depth) const;

private:
    int width;
    int height;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, opaque
};

}  // namespace platform::x11
