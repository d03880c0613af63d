// Drawing the controls into their back buffers: a calm classic look.
#pragma once

#include "platform/display.h"
#include "platform/display/text_engine.h"
#include "platform/x11/text_drawing.h"

#include <X11/Xft/Xft.h>

namespace platform::x11 {

struct Palette {
    XftColor face;     // the dialog's light neutral ground
    XftColor light;    // bevel highlight
    XftColor shadow;   // bevel shade
    XftColor dark;     // outer edge, default-button outline
    XftColor text;
    XftColor grayText;  // a disabled control's text
    XftColor focus;     // the focus mark
};

// Allocates the palette in the screen's default colormap; false if it cannot.
bool allocatePalette(::Display* display, int screen, Palette& palette);
void freePalette(::Display* display, int screen, Palette& palette);

// Each paints the whole width × height of a control into target, its text
// laid out by the shared text engine in font.
void paintPushButton(XftDraw* target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, int width, int height);
void paintStaticText(XftDraw* target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, int width, int height);

}  // namespace platform::x11
