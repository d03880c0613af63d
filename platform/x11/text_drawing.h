// The text engine as the X11 display uses it: fonts at the screen's
// resolution with the user's Xft settings, and laid-out text drawn through
// Xft glyph specs, one XftFont per engine face (opened from the face's own
// pattern, so its glyph indices are the engine's).
#pragma once

#include "platform/display.h"
#include "platform/display/text_engine.h"

#include <X11/Xft/Xft.h>

#include <memory>
#include <utility>
#include <vector>

namespace platform::x11 {

// The resolution fonts are sized for: Xft.dpi where the user set it, else 96.
double fontDpi(::Display* display);

class TextDrawing {
public:
    // Null when the engine cannot start.
    static std::unique_ptr<TextDrawing> open(::Display* display, int screen);
    ~TextDrawing();
    TextDrawing(const TextDrawing&) = delete;
    TextDrawing& operator=(const TextDrawing&) = delete;

    // After the server is gone nothing more is said to it: the Xft fonts are
    // left to Xft, which still lists them.
    void abandon() { abandoned = true; }

    text::TextEngine& engine() { return *textEngine; }
    // Sans-serif 10 points; null when fontconfig has no font at all.
    text::Font* systemFont();
    // The font a request asks for; null when it cannot be had.
    text::Font* font(const FontRequest& request);

    // Draws the layout's glyphs with its top-left corner at (x, y), and its
    // underline when it has one.
    void draw(XftDraw* target, const XftColor& colour, const text::TextLayout& layout, int x, int y);

private:
    TextDrawing(::Display* display, std::unique_ptr<text::TextEngine> engine);
    XftFont* xftFont(const text::FontFace& face);

    ::Display* dpy = nullptr;
    text::FontScale scale;
    std::unique_ptr<text::TextEngine> textEngine;
    std::vector<std::pair<const text::FontFace*, XftFont*>> xftFonts;  // null: Xft could not open it
    std::vector<XftGlyphFontSpec> specs;
    bool abandoned = false;
};

}  // namespace platform::x11
