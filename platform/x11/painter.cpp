#include "platform/x11/painter.h"
#include "platform/display/control_lines.h"
#include "platform/display/text_shaping.h"

#include <algorithm>
#include <iterator>

namespace platform::x11 {
namespace {

struct Shade {
    unsigned short red, green, blue;
};

constexpr Shade faceShade{0xdcdc, 0xdada, 0xd5d5};
constexpr Shade lightShade{0xffff, 0xffff, 0xffff};
constexpr Shade shadowShade{0x9494, 0x9292, 0x8d8d};
constexpr Shade darkShade{0x3030, 0x3030, 0x3030};
constexpr Shade textShade{0x1010, 0x1010, 0x1010};
constexpr Shade grayTextShade{0x8080, 0x8080, 0x8080};
constexpr Shade focusShade{0x2e2e, 0x5c5c, 0xa8a8};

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
    const std::pair<XftColor*, Shade> entries[] = {
        {&palette.face, faceShade},   {&palette.light, lightShade},       {&palette.shadow, shadowShade},
        {&palette.dark, darkShade},   {&palette.text, textShade},         {&palette.grayText, grayTextShade},
        {&palette.focus, focusShade},
    };
    for (const auto& [colour, shade] : entries) {
        XRenderColor value{shade.red, shade.green, shade.blue, 0xffff};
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

void paintPushButton(XftDraw* target, const Palette& palette, FontSet& font, const WindowState& state, int width,
                     int height)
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

    MnemonicText label = parseMnemonic(makeControlsVisible(decodeText(state.text), false));
    // The label stays inside the bevel and the focus mark; one too wide for
    // that ends in "…" and keeps its underline only where it is still shown.
    const int room = width - 2 * labelInset;
    if (font.measure(label.text) > room) {
        label.text = elided(label.text, room, [&font](std::u32string_view run) { return font.measure(run); });
        if (label.underlined && *label.underlined + 1 >= label.text.size())
            label.underlined.reset();
    }
    const long labelWidth = font.measure(label.text);
    const int shift = state.pressed ? 1 : 0;
    const int left = static_cast<int>((width - labelWidth) / 2) + shift;
    const int top = (height - font.height()) / 2 + shift;
    const int baseline = top + font.ascent();
    const bool disabled = (state.style & WS_DISABLED) != 0;
    const XftColor& ink = disabled ? palette.grayText : palette.text;
    font.draw(target, ink, left, baseline, label.text);

    if (label.underlined && *label.underlined < label.text.size()) {
        std::u32string_view text(label.text);
        const long before = font.measure(text.substr(0, *label.underlined));
        const long glyph = font.measure(text.substr(*label.underlined, 1));
        fill(target, ink, left + static_cast<int>(before), baseline + std::max(1, font.descent() / 2),
             static_cast<int>(glyph), 1);
    }
    if (state.focused)
        focusMark(target, palette.focus, 4, 4, width - 8, height - 8);
}

void paintStaticText(XftDraw* target, const Palette& palette, FontSet& font, const WindowState& state, int width,
                     int height)
{
    fill(target, palette.face, 0, 0, width, height);
    const MeasureRun measure = [&font](std::u32string_view run) { return font.measure(run); };
    const std::vector<std::u32string> lines =
        fittedLines(controlLines(state, width, measure), width, height, font.height(), measure);
    const XftColor& ink = (state.style & WS_DISABLED) ? palette.grayText : palette.text;
    int top = 0;
    for (const auto& line : lines) {
        const long lineWidth = font.measure(line);
        long left = 0;
        if (state.style & DT_RIGHT)
            left = width - lineWidth;
        else if (state.style & DT_CENTER)
            left = (width - lineWidth) / 2;
        font.draw(target, ink, static_cast<int>(left), top + font.ascent(), line);
        top += font.height();
    }
}

}  // namespace platform::x11
