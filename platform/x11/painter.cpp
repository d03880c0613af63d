#include "platform/x11/painter.h"
#include "platform/text/control_text.h"

namespace platform::x11 {
namespace {

// A push button's label keeps clear of its bevel (up to 3 pixels in) and of
// the focus mark (4 pixels in).
constexpr int labelInset = 6;

// A one-pixel frame: top and left in one colour, bottom and right in another.
void edge(Canvas& target, const Colour& topLeft, const Colour& bottomRight, int x, int y, int width, int height)
{
    target.fill(topLeft, x, y, width - 1, 1);
    target.fill(topLeft, x, y, 1, height - 1);
    target.fill(bottomRight, x, y + height - 1, width, 1);
    target.fill(bottomRight, x + width - 1, y, 1, height);
}

// The keyboard focus: a dotted rectangle, one pixel on and one off.
void focusMark(Canvas& target, const Colour& colour, int x, int y, int width, int height)
{
    for (int i = 0; i < width; i += 2) {
        target.fill(colour, x + i, y, 1, 1);
        target.fill(colour, x + i, y + height - 1, 1, 1);
    }
    for (int i = 0; i < height; i += 2) {
        target.fill(colour, x, y + i, 1, 1);
        target.fill(colour, x + width - 1, y + i, 1, 1);
    }
}

}  // namespace

void paintPushButton(Canvas& target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, bool enterPresses, int width, int height)
{
    target.fill(palette.face, 0, 0, width, height);
    int x = 0, y = 0, w = width, h = height;
    if (enterPresses) {
        edge(target, palette.outline, palette.outline, x, y, w, h);
        ++x, ++y, w -= 2, h -= 2;
    }
    if (state.pressed) {
        edge(target, palette.shadow, palette.shadow, x, y, w, h);
    } else {
        edge(target, palette.light, palette.dark, x, y, w, h);
        edge(target, palette.face, palette.shadow, x + 1, y + 1, w - 2, h - 2);
    }

    // Centred inside the bevel and the focus mark; a label too wide for that
    // ends in "…" and keeps its underline only where it is still shown.
    const text::TextLayout label = text::layoutButtonLabel(text.engine(), font, state, width - 2 * labelInset);
    const int shift = state.pressed ? 1 : 0;
    const int top = (height - label.lineHeight) / 2 + shift;
    const bool disabled = (state.style & WS_DISABLED) != 0;
    target.text(disabled ? palette.grayText : palette.text, label, labelInset + shift, top);
    if (state.focused)
        focusMark(target, palette.focus, 4, 4, width - 8, height - 8);
}

void paintStaticText(Canvas& target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, int width, int height)
{
    target.fill(palette.face, 0, 0, width, height);
    // Whole lines only; when they do not all fit, the last one shown ends in "…".
    const text::TextLayout message = text::layoutStaticText(text.engine(), font, state, width, height);
    target.text((state.style & WS_DISABLED) ? palette.grayText : palette.text, message, 0, 0);
}

}  // namespace platform::x11
