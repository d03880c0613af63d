// Writes the program's icon for the desktop's icon theme: a PNG file for
// each of the theme's usual sizes and a scalable SVG, all from the picture
// the icon resource is drawn from.
//   merivox2-theme-icons <folder>
// makes <folder>/<N>x<N>/apps/merivox2.png and <folder>/scalable/apps/merivox2.svg.
#include "resources/theme_icons/png_file.h"
#include "resources/theme_icons/svg_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A file in <folder>/<size>/apps/, its folder made first.
std::string themePath(const std::string& folder, const std::string& size, const char* file)
{
    const std::filesystem::path apps = std::filesystem::path(folder) / size / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    return (apps / file).string();
}

bool writePng(const std::string& folder, const resources::IconImage& image)
{
    const std::string size = std::to_string(image.side) + "x" + std::to_string(image.side);
    return resources::writePngFile(themePath(folder, size, "merivox2.png"), image);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: merivox2-theme-icons <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    using resources::iconImage;
    // Up to 64 pixels each size is drawn for itself; the larger ones enlarge
    // the 64-pixel picture, so that its lines thicken with it.
    const bool written = writePng(folder, iconImage<16>()) && writePng(folder, iconImage<22>())
                         && writePng(folder, iconImage<24>()) && writePng(folder, iconImage<32>())
                         && writePng(folder, iconImage<48>()) && writePng(folder, iconImage<64>())
                         && writePng(folder, iconImage<64>(2)) && writePng(folder, iconImage<64>(4))
                         && resources::writeSvgFile(themePath(folder, "scalable", "merivox2.svg"), iconImage<64>());
    return written ? 0 : 1;
}
