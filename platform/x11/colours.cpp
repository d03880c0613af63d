/*
 * Turns 0xRRGGBB values into RENDER channels and screen pixel values. allocatePalette computes the
 * pixels on a TrueColor visual and otherwise asks the colormap, marking each entry it took there.
 * freePalette gives back just the marked entries, so it also suits a palette that was only partly
 * filled.
 */
#include "platform/x11/colours.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace platform::x11 {
namespace {

// 8-bit channels of 0xRRGGBB as RENDER's 16-bit ones.
XRenderColor renderColour(std::uint32_t rgb)
{
    // Multiplying by 0x101 repeats the byte, so 0x80 becomes 0x8080 and 0xFF reaches the full
    // 0xFFFF.
    const auto channel = [rgb](int shift) { return static_cast<unsigned short>(((rgb >> shift) & 0xFF) * 0x101); };
    return XRenderColor{channel(16), channel(8), channel(0), 0xffff};
}

// An 8-bit channel in a mask of any width and place: the top bits of its
// 16-bit form, as Xlib's colour conversions take them.
unsigned long intoMask(std::uint32_t value, unsigned long mask)
{
    // An empty mask has no lowest set bit to shift to.
    if (!mask)
        return 0;
    // For mask 0xF800 and value 0x80, shift is 11 and width 5: 0x8080 >> 11 is 16, placed as
    // 0x8000.
    const int shift = std::countr_zero(mask);
    const int width = std::min(16, std::popcount(mask >> shift));
    return (static_cast<unsigned long>(value * 0x101) >> (16 - width)) << shift;
}

Colour* entries(Palette& palette, std::size_t index)
{
    // Same order as values in allocatePalette, which pairs them by index. The null past the end
    // stops freePalette's loop.
    Colour* all[] = {&palette.face, &palette.light, &palette.shadow, &palette.dark,
                     &palette.text, &palette.grayText, &palette.focus, &palette.outline};
    return index < std::size(all) ? all[index] : nullptr;
}

}  // namespace

unsigned long trueColourPixel(const Visual& visual, std::uint32_t rgb)
{
    return intoMask((rgb >> 16) & 0xFF, visual.red_mask) | intoMask((rgb >> 8) & 0xFF, visual.green_mask)
           | intoMask(rgb & 0xFF, visual.blue_mask);
}

bool allocatePalette(::Display* display, int screen, const platform::Palette& colours, Palette& palette)
{
    Visual* visual = DefaultVisual(display, screen);
    Colormap colormap = DefaultColormap(display, screen);
    const std::uint32_t values[] = {colours.face, colours.light,    colours.shadow, colours.dark,
                                    colours.text, colours.grayText, colours.focus,  colours.outline};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        Colour& colour = *entries(palette, i);
        colour.rgb = values[i];
        colour.render = renderColour(values[i]);
        if (visual->c_class == TrueColor) {
            colour.pixel = trueColourPixel(*visual, values[i]);
            continue;
        }
        XColor asked{};
        asked.red = colour.render.red;
        asked.green = colour.render.green;
        asked.blue = colour.render.blue;
        asked.flags = DoRed | DoGreen | DoBlue;
        // Entries taken before a failure stay marked, so the caller must still pass the palette to
        // freePalette.
        if (!XAllocColor(display, colormap, &asked))
            return false;
        colour.pixel = asked.pixel;
        colour.allocated = true;
    }
    return true;
}

void freePalette(::Display* display, int screen, Palette& palette)
{
    Colormap colormap = DefaultColormap(display, screen);
    // Clearing the mark while testing it keeps a second call from freeing a colour twice.
    for (std::size_t i = 0; Colour* colour = entries(palette, i); ++i)
        if (std::exchange(colour->allocated, false))
            XFreeColors(display, colormap, &colour->pixel, 1, 0);
}

}  // namespace platform::x11
