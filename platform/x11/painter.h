// Drawing the controls into their back buffers: a calm classic look.
#pragma once

#include "platform/display.h"
#include "platform/text/text_engine.h"
#include "platform/x11/canvas.h"
#include "platform/x11/colours.h"
#include "platform/x11/text_drawing.h"

namespace platform::x11 {

// Each paints the whole width × height of a control into target, its text
// laid out by the shared text engine in font. enterPresses: the push button
// is the one Enter presses (platform/display/enter_button.h), which carries
// the heavier outline.
void paintPushButton(Canvas& target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, bool enterPresses, int width, int height);
void paintStaticText(Canvas& target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, int width, int height);

}  // namespace platform::x11
