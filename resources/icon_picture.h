// The icon's picture, drawn at any size: a small image of the popup itself,
// a window with a red frame and a dark title bar, lines of text and three
// grey buttons, on a pale grey ground.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace resources {

enum class IconColour : std::uint8_t { ground, frame, titleBar, window, text, buttonFace, buttonEdge };

// Each colour as 0xRRGGBB, for the icon files the desktop's theme holds (the
// icon resource stores the same colours as indices of its colour tables).
constexpr std::uint32_t iconColourRgb(IconColour c)
{
    switch (c) {
    case IconColour::ground: return 0xCCCCCC;      // pale grey
    case IconColour::frame: return 0xFF0000;       // red
    case IconColour::titleBar: return 0x000080;    // dark blue
    case IconColour::window: return 0xFFFFFF;      // white
    case IconColour::text: return 0x000000;        // black
    case IconColour::buttonFace: return 0xCCCCCC;  // pale grey
    case IconColour::buttonEdge: return 0x808080;  // dark grey
    }
    return 0;
}

// pixels[row][column], row 0 at the top.
template <std::size_t N>
using IconPicture = std::array<std::array<IconColour, N>, N>;

template <std::size_t N>
constexpr IconPicture<N> drawIconPicture()
{
    IconPicture<N> p{};
    auto fill = [&p](std::size_t left, std::size_t top, std::size_t right, std::size_t bottom, IconColour c) {
        for (std::size_t row = top; row < bottom; ++row)
            for (std::size_t column = left; column < right; ++column) p[row][column] = c;
    };
    // Proportions of a 32-pixel icon, scaled to N.
    auto at = [](std::size_t units) { return units * N / 32; };

    fill(0, 0, N, N, IconColour::ground);
    const std::size_t left = at(2), top = at(4), right = N - at(2), bottom = N - at(5);
    fill(left, top, right, bottom, IconColour::frame);
    fill(left + 1, top + 1, right - 1, bottom - 1, IconColour::window);
    fill(left + 1, top + 1, right - 1, top + 1 + at(4), IconColour::titleBar);

    // Three lines of text, the last one shorter.
    const std::size_t textLeft = left + at(3);
    for (std::size_t line = 0; line < 3; ++line) {
        const std::size_t y = top + at(8) + line * at(3);
        const std::size_t end = line == 2 ? textLeft + (right - textLeft) / 2 : right - at(3);
        fill(textLeft, y, end, y + 1, IconColour::text);
    }

    // Three buttons in a row near the bottom edge of the window.
    const std::size_t buttonTop = bottom - 1 - at(5);
    const std::size_t inner = right - left - 2;
    const std::size_t buttonWidth = (inner - 4) / 3;
    const std::size_t rowStart = left + 1 + (inner - (3 * buttonWidth + 2)) / 2;
    for (std::size_t n = 0; n < 3; ++n) {
        const std::size_t bx = rowStart + n * (buttonWidth + 1);
        fill(bx, buttonTop, bx + buttonWidth, buttonTop + at(4), IconColour::buttonEdge);
        fill(bx + 1, buttonTop + 1, bx + buttonWidth - 1, buttonTop + at(4) - 1, IconColour::buttonFace);
    }
    return p;
}

}  // namespace resources
