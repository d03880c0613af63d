// Text for the Wayland display until the shared text engine takes over:
// one fontconfig face with FreeType glyphs, drawn character by character
// into pixman images. No shaping and no right-to-left order.
#pragma once

#include "platform/display.h"

#include <pixman.h>

#include <memory>
#include <string_view>

namespace platform::wayland {

class TextFace {
public:
    // The face a request asks for, at the given pixels per logical pixel;
    // null when fontconfig finds no font at all.
    static std::unique_ptr<TextFace> open(const FontRequest& request, double scale);
    virtual ~TextFace() = default;

    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    int height() const { return ascent() + descent(); }
    // Width of a run in pixels, and drawing it; what is measured is drawn.
    virtual long measure(std::u32string_view text) = 0;
    virtual void draw(pixman_image_t* target, const pixman_color_t& colour, int x, int baseline,
                      std::u32string_view text) = 0;
};

}  // namespace platform::wayland
