// What the text engine renders off-screen for a static text control, as the
// Wayland display lays it out at a scale: the reference that a screenshot
// of the control is compared with.
//
//   wayland_text_render SCALE WIDTH HEIGHT STYLE MESSAGE OUT.ppm
//
// WIDTH and HEIGHT are the control's size in surface coordinates, STYLE its
// DT_* bits; the picture is WIDTH x HEIGHT times SCALE pixels, the message
// in the system font on the popup's face colour.
#include "platform/display.h"
#include "platform/display/palette.h"
#include "platform/text/control_text.h"
#include "platform/text/text_renderer.h"
#include "platform/wayland/text_drawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace platform;
    if (argc != 7) {
        std::fputs("usage: wayland_text_render SCALE WIDTH HEIGHT STYLE MESSAGE OUT.ppm\n", stderr);
        return 2;
    }
    const double scale = std::strtod(argv[1], nullptr);
    const int width = static_cast<int>(std::lround(std::atoi(argv[2]) * scale));
    const int height = static_cast<int>(std::lround(std::atoi(argv[3]) * scale));
    auto drawing = wayland::TextDrawing::open();
    text::Font* font = drawing ? drawing->systemFont(scale) : nullptr;
    if (!font || width <= 0 || height <= 0)
        return 1;
    WindowState state;
    state.kind = WindowKind::staticText;
    state.style = static_cast<ULONG>(std::strtoul(argv[4], nullptr, 0));
    state.text = argv[5];
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                      text::opaque(platform::palettes::light.face));
    text::PixelBuffer buffer{pixels.data(), width, height, width * 4};
    text::drawLayout(buffer, text::layoutStaticText(drawing->engine(), *font, state, width), 0, 0,
                     text::opaque(platform::palettes::light.text));
    FILE* out = std::fopen(argv[6], "wb");
    if (!out)
        return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t pixel : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
