// The popup's palette as the X11 display draws it: each colour of the
// palette it is given (platform/display/palette.h) in the form each way of
// drawing takes it.
#pragma once

#include "platform/display/palette.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>

namespace platform::x11 {

struct Colour {
    std::uint32_t rgb = 0;   // 0xRRGGBB, as the engine's software renderer blends it
    XRenderColor render{};   // RENDER's 16-bit channels, opaque
    unsigned long pixel = 0;  // the screen's pixel value, for window backgrounds
    bool allocated = false;   // taken from the colormap, to give back
};

struct Palette {
    Colour face;     // the dialog's ground
    Colour light;    // bevel highlight
    Colour shadow;   // bevel shade
    Colour dark;     // outer edge, default-button outline
    Colour text;
    Colour grayText;  // a disabled control's text
    Colour focus;     // the focus mark
    Colour outline;   // the default button's heavier outline
};

// The palette's pixel values in the screen's default colormap: worked out
// from a TrueColor visual's masks without asking the server, else
// allocated. False if a colour cannot be had.
bool allocatePalette(::Display* display, int screen, const platform::Palette& colours, Palette& palette);
// Gives back the colours allocatePalette took from the colormap.
void freePalette(::Display* display, int screen, Palette& palette);

// The pixel value of 0xRRGGBB in a TrueColor visual (its masks at any depth).
unsigned long trueColourPixel(const Visual& visual, std::uint32_t rgb);

}  // namespace platform::x11
