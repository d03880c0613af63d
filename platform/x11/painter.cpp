#include "platform/x11/painter.h"
#include "platform/display/control_text.h"
#include "platform/display/palette.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform::x11 {
namespace {

// 8-bit channels of 0xRRGGBB as Xft's 16-bit ones.
XRenderColor renderColour(std::uint32_t rgb)
{
    const auto channel = [rgb](int shift) { return static_cast<unsigned short>(((rgb >> shift) & 0xFF) * 0x101); };
    return XRenderColor{channel(16), channel(8), channel(0), 0xffff};
}

// A push button's label keeps clear of its bevel (up to 3 pixels in) and of
// the focus mark (4 pixels in).
constexpr int labelInset = 6;

void fill(XftDraw* target, const XftColor& colour, int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        XftDrawRect(target, &colour, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// A one-pixel frame: top and left in one colour, bottom and right in another.
void edge(XftDraw* target, const XftColor& topLeft, const XftColor& bottomRight, int x, int y, int width, int height)
{
    fill(target, topLeft, x, y, width - 1, 1);
    fill(target, topLeft, x, y, 1, height - 1);
    fill(target, bottomRight, x, y + height - 1, width, 1);
    fill(target, bottomRight, x + width - 1, y, 1, height);
}

// The keyboard focus: a dotted rectangle, one pixel on and one off.
void focusMark(XftDraw* target, const XftColor& colour, int x, int y, int width, int height)
{
    for (int i = 0; i < width; i += 2) {
        fill(target, colour, x + i, y, 1, 1);
        fill(target, colour, x + i, y + height - 1, 1, 1);
    }
    for (int i = 0; i < height; i += 2) {
        fill(target, colour, x, y + i, 1, 1);
        fill(target, colour, x + width - 1, y + i, 1, 1);
    }
}

}  // namespace

bool allocatePalette(::Display* display, int screen, Palette& palette)
{
    Visual* visual = DefaultVisual(display, screen);
    Colormap colormap = DefaultColormap(display, screen);
    const std::pair<XftColor*, std::uint32_t> entries[] = {
        {&palette.face, palette::face},   {&palette.light, palette::light},       {&palette.shadow, palette::shadow},
        {&palette.dark, palette::dark},   {&palette.text, palette::text},         {&palette.grayText, palette::grayText},
        {&palette.focus, palette::focus},
    };
    for (const auto& [colour, rgb] : entries) {
        XRenderColor value = renderColour(rgb);
        if (!XftColorAllocValue(display, visual, colormap, &value, colour))
            return false;
    }
    return true;
}

void freePalette(::Display* display, int screen, Palette& palette)
{
    Visual* visual = DefaultVisual(display, screen);
    Colormap colormap = DefaultColormap(display, screen);
    for (XftColor* colour : {&palette.face, &palette.light, &palette.shadow, &palette.dark, &palette.text,
                             &palette.grayText, &palette.focus})
        XftColorFree(display, visual, colormap, colour);
}

void paintPushButton(XftDraw* target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, int width, int height)
{
    fill(target, palette.face, 0, 0, width, height);
    const bool isDefault = (state.style & BS_DEFAULT) != 0;
    int x = 0, y = 0, w = width, h = height;
    if (isDefault || state.focused) {
        // The button that Enter presses carries a heavier outline.
        edge(target, palette.dark, palette.dark, x, y, w, h);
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
    text.draw(target, disabled ? palette.grayText : palette.text, label, labelInset + shift, top);
    if (state.focused)
        focusMark(target, palette.focus, 4, 4, width - 8, height - 8);
}

void paintStaticText(XftDraw* target, const Palette& palette, TextDrawing& text, text::Font& font,
                     const WindowState& state, int width, int height)
{
    fill(target, palette.face, 0, 0, width, height);
    // Whole lines only; when they do not all fit, the last one shown ends in "…".
    const text::TextLayout message = text::layoutStaticText(text.engine(), font, state, width, height);
    text.draw(target, (state.style & WS_DISABLED) ? palette.grayText : palette.text, message, 0, 0);
}

}  // namespace platform::x11
