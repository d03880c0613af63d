// Compares what the X11 display drew in a static text control with what the
// text engine renders off-screen for the same text, font and width:
//
//   text_render_check WINDOW STYLE FONT MESSAGE [OUT_DIR]
//
// WINDOW is the control's X window, STYLE its DT_* bits, FONT a font text
// ("10.Helv") or "" for the system font, MESSAGE its text (line feeds for
// "~"). Prints "pixels N inked I differing D most M": how many of the
// control's pixels the engine inks, how many differ from what is shown and
// by how much at most (0 to 255 in a channel). With
// OUT_DIR, writes shown.ppm and rendered.ppm there to look at.
#include "platform/display.h"
#include "platform/display/palette.h"
#include "platform/pmwin/font_request.h"
#include "platform/text/control_text.h"
#include "platform/text/text_renderer.h"
#include "platform/x11/text_drawing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform;

bool writePicture(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t pixel : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, out);
    }
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fputs("usage: text_render_check WINDOW STYLE FONT MESSAGE [OUT_DIR]\n", stderr);
        return 2;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return 1;
    const int width = attributes.width, height = attributes.height;

    // What the server shows.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 1;
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);

    // What the engine renders, as the display lays it out.
    auto text = x11::TextDrawing::open(display, DefaultScreen(display));
    const std::string fontText = argv[3];
    const std::optional<FontRequest> request = fontText.empty() ? std::nullopt : parseFontRequest(fontText);
    text::Font* font = request ? text->font(*request) : nullptr;
    if (!font)
        font = text->systemFont();
    if (!font)
        return 1;
    WindowState state;
    state.kind = WindowKind::staticText;
    state.style = static_cast<ULONG>(std::strtoul(argv[2], nullptr, 0));
    state.text = argv[4];
    std::vector<std::uint32_t> rendered(static_cast<std::size_t>(width * height), text::opaque(platform::palettes::light.face));
    text::PixelBuffer buffer{rendered.data(), width, height, width * 4};
    text::drawLayout(buffer, text::layoutStaticText(text->engine(), *font, state, width), 0, 0,
                     text::opaque(platform::palettes::light.text));

    long differing = 0;
    long inked = 0;
    int most = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        rendered[i] &= 0xFFFFFF;
        inked += rendered[i] != platform::palettes::light.face;
        int difference = 0;
        for (int shift = 0; shift < 24; shift += 8)
            difference = std::max(difference, std::abs(static_cast<int>((shown[i] >> shift) & 0xFF)
                                                        - static_cast<int>((rendered[i] >> shift) & 0xFF)));
        differing += difference > 0;
        most = std::max(most, difference);
    }
    std::printf("pixels %zu inked %ld differing %ld most %d\n", shown.size(), inked, differing, most);
    if (argc > 5) {
        const std::string folder = argv[5];
        if (!writePicture(folder + "/shown.ppm", shown, width, height)
            || !writePicture(folder + "/rendered.ppm", rendered, width, height))
            return 1;
    }
    text.reset();
    XCloseDisplay(display);
    return 0;
}
