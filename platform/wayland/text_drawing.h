// The shared text engine as the Wayland display uses it: fonts at 96 dpi
// times the surface's scale (so text is drawn at the buffer's own pixels,
// never scaled), and laid-out text drawn with the engine's software renderer
// straight into the wl_shm buffer.
#pragma once

#include "platform/display.h"
#include "platform/text/text_engine.h"

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::wayland {

struct PixelRect;

class TextDrawing {
public:
    // Null when the engine cannot start.
    static std::unique_ptr<TextDrawing> open();

    text::TextEngine& engine() { return *textEngine; }
    // Sans-serif 10 points at a scale; null when fontconfig has no font at all.
    text::Font* systemFont(double scale);
    // The font a request asks for at a scale; null when it cannot be had.
    text::Font* font(const FontRequest& request, double scale);

    // Draws the layout's glyphs with its top-left corner at (x, y) in colour
    // (0xRRGGBB), and its underline when it has one, inside clip.
    void draw(pixman_image_t* target, std::uint32_t colour, const text::TextLayout& layout, int x, int y,
              const PixelRect& clip);

private:
    explicit TextDrawing(std::unique_ptr<text::TextEngine> engine) : textEngine(std::move(engine)) {}

    std::unique_ptr<text::TextEngine> textEngine;
};

}  // namespace platform::wayland
