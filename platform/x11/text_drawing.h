// The text engine as the X11 display uses it: fonts at the screen's
// resolution with the user's Xft settings, and the engine's rendered glyphs
// kept on the server in glyph sets of our own (glyph_sets.h) where it has
// RENDER.
#pragma once

#include "platform/display.h"
#include "platform/text/text_engine.h"
#include "platform/x11/glyph_sets.h"
#include "platform/x11/rendering_defaults.h"

#include <X11/Xlib.h>

#include <memory>

namespace platform::x11 {

// The resolution fonts are sized for: Xft.dpi where the user set it, else 96.
double fontDpi(XftResources& resources);

class TextDrawing {
public:
    // Null when the engine cannot start.
    static std::unique_ptr<TextDrawing> open(::Display* display, int screen);
    TextDrawing(const TextDrawing&) = delete;
    TextDrawing& operator=(const TextDrawing&) = delete;

    // After the server is gone nothing more is said to it.
    void abandon();

    text::TextEngine& engine() { return *textEngine; }
    // Sans-serif 10 points; null when fontconfig has no font at all.
    text::Font* systemFont();
    // The font a request asks for; null when it cannot be had.
    text::Font* font(const FontRequest& request);

    // The server's copies of the glyphs; null without RENDER, where the
    // display draws in memory instead.
    GlyphSets* glyphSets() { return glyphs.get(); }

private:
    TextDrawing(::Display* display, int screen, double dpi, std::unique_ptr<text::TextEngine> engine);

    text::FontScale scale;
    std::unique_ptr<text::TextEngine> textEngine;
    std::unique_ptr<GlyphSets> glyphs;  // freed before the engine whose faces it names
};

}  // namespace platform::x11
