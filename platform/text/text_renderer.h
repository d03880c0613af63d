// The engine's software renderer: a laid-out text drawn into 32-bit ARGB
// memory, as a wl_shm buffer or a pixman a8r8g8b8 image holds it, with the
// glyphs FreeType renders for each face (anti-aliased as the face's pattern
// says) blended over what is there. It draws exactly the glyphs and places
// that the layout holds, so what it draws off-screen is what the X11
// display draws through RENDER from the same layout.
#pragma once

#include "platform/text/text_engine.h"

#include <cstdint>
#include <optional>

namespace platform::text {

// Premultiplied ARGB pixels in the machine's byte order (0xAARRGGBB as one
// 32-bit value). The caller owns the memory.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next
};

// Colours are 0xAARRGGBB, not premultiplied.
inline constexpr std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// Draws layout with its top-left corner at (x, y) of target in colour
// (colour glyphs, such as emoji, keep their own colours), inside clip where
// given and always inside the buffer. The underline is not drawn: it is a
// box (layout.underline) that the caller fills like any other.
void drawLayout(PixelBuffer& target, const TextLayout& layout, int x, int y, std::uint32_t colour,
                std::optional<TextBox> clip = std::nullopt);

// Blends a box of one colour into target, inside clip where given and
// always inside the buffer.
void fillBox(PixelBuffer& target, const TextBox& box, std::uint32_t colour,
             std::optional<TextBox> clip = std::nullopt);

}  // namespace platform::text
