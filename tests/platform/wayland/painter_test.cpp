// The painter draws inside the areas it is given, with lines as thick as
// the scale makes them: at 1, 1.5 and 2 buffer pixels per logical pixel.
#include <gtest/gtest.h>

#include "platform/display/palette.h"
#include "platform/wayland/own_frame.h"
#include "platform/wayland/painter.h"
#include "platform/wayland/text_drawing.h"

#include <pixman.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::WindowKind;
using platform::WindowState;
using platform::wayland::Painter;
using platform::wayland::PixelRect;
using platform::wayland::TextDrawing;
namespace palettes = platform::palettes;
const platform::Palette& palette = palettes::light;

// Palettes whose marks all differ from one another, so that each is told apart.
const platform::Palette* distinctPalettes[] = {&palettes::light, &palettes::dark, &palettes::highContrastDark};

// Paints into an in-memory pixel buffer and checks which pixels changed and to what colour. Canvas
// fills its buffer with this marker, so a pixel that differs from it was painted. The fixture
// opens the text drawing and a font for the scale under test, and the tests hand a Canvas target
// to a Painter or to the text drawing. Pixel reads are in buffer pixels, while frame layouts are
// in logical pixels and go through Painter::pixels first.
constexpr std::uint32_t untouched = 0xff00ff00;  // a colour the painter never uses

// Sets the alpha byte, since the canvas holds a8r8g8b8 pixels: 0x0000ff becomes 0xff0000ff.
std::uint32_t rgb(std::uint32_t colour)
{
    return 0xff000000u | colour;
}

// Owns the pixels and a pixman image that draws straight into them. The image keeps the vector's
// address, so copying is deleted and the vector must not be resized.
class Canvas {
public:
    Canvas(int width, int height) : w(width), h(height), pixels(std::size_t(width) * std::size_t(height), untouched)
    {
        // The last argument is the row length in bytes: a width of 100 gives 400.
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
    }
    // Lets go of the image while the vector it points into still exists.
    ~Canvas() { pixman_image_unref(image); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    pixman_image_t* target() { return image; }
    // Rows lie one after another from the top; x and y must be inside the canvas, as they are not
    // checked.
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }

    // Pixels outside area that the painter changed.
    int changedOutside(const PixelRect& area) const
    {
        int changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Right and bottom are exclusive: an area at x 10 with width 50 covers columns 10
                // to 59.
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                changed += !inside && at(x, y) != untouched;
            }
        return changed;
    }
    int count(const PixelRect& area, std::uint32_t colour) const
    {
        int found = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                found += at(x, y) == colour;
        return found;
    }

private:
    int w;
    int h;
    std::vector<std::uint32_t> pixels;
    pixman_image_t* image = nullptr;
};

WindowState button(const char* text, bool isDefault, bool focused)
{
    WindowState state;
    state.kind = WindowKind::pushButton;
    state.text = text;
    state.style = WS_TABSTOP | (isDefault ? BS_DEFAULT : 0);
    state.visible = true;
    state.focused = focused;
    return state;
}

struct ScaleCase {
    const char* name;
    double scale;
    int lineWidth;
};

const ScaleCase scaleCases[] = {{"scale_1", 1.0, 1}, {"scale_1_5", 1.5, 2}, {"scale_2", 2.0, 2}};

class WaylandPainter : public ::testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override
    {
        text = TextDrawing::open();
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // text and font without a check.
        ASSERT_NE(text, nullptr);
        font = text->systemFont(GetParam().scale);
        ASSERT_NE(font, nullptr);
    }

    std::unique_ptr<TextDrawing> text;
    platform::text::Font* font = nullptr;
};

TEST_P(WaylandPainter, LinesFollowTheScale)
{
    const ScaleCase& c = GetParam();
    Canvas canvas(100, 60);
    Painter painter(canvas.target(), c.scale, *text, palette);
    EXPECT_EQ(painter.lineWidth(), c.lineWidth);
    EXPECT_EQ(painter.pixels(10), static_cast<int>(10 * c.scale + 0.5));
    const PixelRect area{10, 10, 50, 30};
    painter.edge(palette.light, palette.dark, area);
    EXPECT_EQ(canvas.changedOutside(area), 0);
    for (int i = 0; i < c.lineWidth; ++i) {
        EXPECT_EQ(canvas.at(area.x + 20, area.y + i), rgb(palette.light)) << "top row " << i;
        EXPECT_EQ(canvas.at(area.x + 20, area.y + area.height - 1 - i), rgb(palette.dark)) << "bottom row " << i;
    }
    EXPECT_EQ(canvas.at(area.x + 20, area.y + c.lineWidth), untouched) << "inside the edge";
}

// A push button paints all of its area and nothing beyond it, its label
// included, in the colours of the palette it is given.
TEST_P(WaylandPainter, AButtonStaysInItsArea)
{
    const ScaleCase& c = GetParam();
    for (const platform::Palette* colours : distinctPalettes) {
        Canvas canvas(300, 100);
        Painter painter(canvas.target(), c.scale, *text, *colours);
        const PixelRect area{20, 20, painter.pixels(60), painter.pixels(24)};
        painter.pushButton(*font, button("A label far too long for its button", true, true), true, area);
        EXPECT_EQ(canvas.changedOutside(area), 0);
        EXPECT_EQ(canvas.count(area, untouched), 0) << "every pixel of the button painted";
        EXPECT_EQ(canvas.at(area.x + area.width / 2, area.y), rgb(colours->outline)) << "the default button's outline";
        EXPECT_EQ(canvas.at(area.x + area.width / 2, area.y + c.lineWidth), rgb(colours->light)) << "its bevel";
        EXPECT_GT(canvas.count(area, rgb(colours->focus)), 4) << "the focus mark";
        EXPECT_GT(canvas.count(area, rgb(colours->face)), canvas.count(area, rgb(colours->text)))
            << "the ground, under the label";
    }
}

// The heavier outline marks the button Enter presses, whatever its style
// bit and focus say: the template's default button loses it when the focus
// moves to another button.
TEST_P(WaylandPainter, TheOutlineMarksTheButtonEnterPresses)
{
    const ScaleCase& c = GetParam();
    struct OutlineCase {
        const char* what;
        bool isDefault;
        bool focused;
        bool enterPresses;
    };
    const OutlineCase cases[] = {
        {"the template's default, focus elsewhere", true, false, false},
        {"the template's default, focused", true, true, true},
        {"another button, focused", false, true, true},
        {"another button, not focused", false, false, false},
    };
    for (const OutlineCase& outline : cases) {
        SCOPED_TRACE(outline.what);
        Canvas canvas(200, 60);
        Painter painter(canvas.target(), c.scale, *text, palette);
        const PixelRect area{10, 10, painter.pixels(60), painter.pixels(24)};
        painter.pushButton(*font, button("No", outline.isDefault, outline.focused), outline.enterPresses, area);
        const std::uint32_t topEdge = canvas.at(area.x + area.width / 2, area.y);
        EXPECT_EQ(topEdge, rgb(outline.enterPresses ? palette.outline : palette.light));
        EXPECT_EQ(canvas.at(area.x, area.y + area.height / 2), topEdge) << "the left edge as the top";
    }
}

TEST_P(WaylandPainter, TheOwnFrameDrawsATitleBarAndACloseBox)
{
    const ScaleCase& c = GetParam();
    const auto layout = platform::wayland::framed(200, 80, 14);
    for (const platform::Palette* colours : distinctPalettes) {
        Painter painter(nullptr, c.scale, *text, *colours);
        Canvas canvas(painter.pixels(layout.width()), painter.pixels(layout.height()));
        Painter framePainter(canvas.target(), c.scale, *text, *colours);
        const int barX = framePainter.pixels(layout.width() / 2);
        const int barY = framePainter.pixels(layout.border + 1);
        platform::wayland::paintFrame(framePainter, *font, layout, U"Title", false, false);
        EXPECT_EQ(canvas.at(barX, barY), rgb(colours->inactiveTitleBar)) << "an inactive bar";
        platform::wayland::paintFrame(framePainter, *font, layout, U"Title", true, false);
        EXPECT_EQ(canvas.at(barX, barY), rgb(colours->titleBar)) << "an active bar";
        EXPECT_EQ(canvas.at(0, framePainter.pixels(layout.height() / 2)), rgb(colours->dark)) << "the border";
        const int boxLeft = framePainter.pixels(layout.closeBoxX() + 1);
        const int boxTop = framePainter.pixels(layout.closeBoxY() + 1);
        EXPECT_EQ(canvas.at(boxLeft + framePainter.lineWidth(), boxTop + framePainter.lineWidth()),
                  rgb(colours->face))
            << "the close box";
        const PixelRect titleText{framePainter.pixels(layout.border + 4), framePainter.pixels(layout.border),
                                  framePainter.pixels(60), framePainter.pixels(layout.titleHeight)};
        EXPECT_GT(canvas.count(titleText, rgb(colours->titleText)), 3) << "the title in the bar";
    }
    Painter painter(nullptr, c.scale, *text, palette);
    platform::wayland::paintFrame(painter, *font, platform::wayland::unframed(200, 80), U"Title", true, false);
}

// A mnemonic's underline is drawn under its letter, and like the glyphs
// only inside the clip it is drawn in.
TEST_P(WaylandPainter, TheUnderlineStaysInsideTheClip)
{
    platform::text::LayoutOptions options;
    options.underlined = 0;
    const auto layout = text->engine().layout(*font, U"Wide", options);
    ASSERT_TRUE(layout.underline);
    const auto& line = *layout.underline;
    ASSERT_GT(line.width, 2);

    Canvas whole(200, 100);
    text->draw(whole.target(), palette.text, layout, 10, 10, PixelRect{0, 0, 200, 100});
    const PixelRect under{10 + line.x, 10 + line.y, line.width, line.height};
    EXPECT_EQ(whole.count(under, rgb(palette.text)), line.width * line.height) << "the whole underline";

    // A clip that ends halfway along the underline.
    Canvas clipped(200, 100);
    const PixelRect clip{0, 0, 10 + line.x + line.width / 2, 100};
    text->draw(clipped.target(), palette.text, layout, 10, 10, clip);
    EXPECT_EQ(clipped.changedOutside(clip), 0);
    EXPECT_EQ(clipped.count(under, rgb(palette.text)), (line.width / 2) * line.height) << "the half inside";
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandPainter, ::testing::ValuesIn(scaleCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
