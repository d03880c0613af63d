// An opaque RGB image written as a PNG file.
#pragma once

#include "resources/theme_icons/icon_image.h"

#include <string>

namespace resources {

// False (after one line on stderr) when the file cannot be written.
bool writePngFile(const std::string& path, const IconImage& image);

}  // namespace resources
