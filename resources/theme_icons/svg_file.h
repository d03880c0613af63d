// The icon's picture as a scalable SVG file: its pixels as filled squares,
// neighbours of one colour joined into rectangles.
#pragma once

#include "resources/theme_icons/icon_image.h"

#include <string>

namespace resources {

// False (after one line on stderr) when the file cannot be written.
bool writeSvgFile(const std::string& path, const IconImage& image);

}  // namespace resources
