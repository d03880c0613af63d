// The icon's picture as a square of 0xRRGGBB pixels, rows from the top: drawn
// at a side of its own, or an integer multiple of one (each pixel a block).
#pragma once

#include "resources/icon_picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace resources {

struct IconImage {
    std::size_t side = 0;
    std::vector<std::uint32_t> pixels;  // side * side

    std::uint32_t at(std::size_t row, std::size_t column) const { return pixels[row * side + column]; }
};

template <std::size_t N>
IconImage iconImage(std::size_t scale = 1)
{
    const IconPicture<N> picture = drawIconPicture<N>();
    IconImage image{N * scale, {}};
    image.pixels.reserve(image.side * image.side);
    for (std::size_t row = 0; row < image.side; ++row)
        for (std::size_t column = 0; column < image.side; ++column)
            image.pixels.push_back(iconColourRgb(picture[row / scale][column / scale]));
    return image;
}

}  // namespace resources
