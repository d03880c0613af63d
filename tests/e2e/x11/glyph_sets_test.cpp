// The X11 display's glyph sets in-process against a private Xvfb: text drawn
// through RENDER against the same text painted in memory and put on the
// server, glyphs sent once, glyphs that cannot be drawn left out, layouts
// longer than one request holds, and what is freed (or, once the server is
// taken for gone, not sent at all).
#include <gtest/gtest.h>

#include "platform/display/palette.h"
#include "platform/x11/canvas.h"
#include "platform/x11/colours.h"
#include "platform/x11/text_drawing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform;

int protocolErrors = 0;

int countError(::Display*, XErrorEvent*)
{
    ++protocolErrors;
    return 0;
}

class GlyphSetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under python3 -m harness.xsession";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XSetErrorHandler(&countError);
        protocolErrors = 0;
        screen = DefaultScreen(display);
        ASSERT_TRUE(x11::allocatePalette(display, screen, platform::palettes::light, palette));
        text = x11::TextDrawing::open(display, screen);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->glyphSets(), nullptr) << "Xvfb has RENDER";
    }

    void TearDown() override
    {
        for (Picture picture : pictures)
            XRenderFreePicture(display, picture);
        for (Pixmap pixmap : pixmaps)
            XFreePixmap(display, pixmap);
        text.reset();
        x11::freePalette(display, screen, palette);
        XCloseDisplay(display);
    }

    text::Font& font(const FontRequest& request = FontRequest{10, "", false, false})
    {
        text::Font* found = text->font(request);
        EXPECT_NE(found, nullptr);
        return found ? *found : *text->systemFont();
    }

    text::TextLayout layout(std::u32string_view characters, const FontRequest& request = {10, "", false, false},
                            std::optional<std::size_t> underlined = std::nullopt)
    {
        text::LayoutOptions options;
        options.width = width;
        options.wordBreak = true;
        options.underlined = underlined;
        return text->engine().layout(font(request), characters, options);
    }

    // A pixmap of the screen's depth filled with the dialog's ground.
    Pixmap pixmap()
    {
        const Pixmap made = XCreatePixmap(display, RootWindow(display, screen), width, height,
                                          static_cast<unsigned>(DefaultDepth(display, screen)));
        pixmaps.push_back(made);
        return made;
    }

    Picture pictureOf(Pixmap target)
    {
        const Picture made = XRenderCreatePicture(display, target, text->glyphSets()->windowFormat(), 0, nullptr);
        pictures.push_back(made);
        XRenderFillRectangle(display, PictOpSrc, made, &palette.face.render, 0, 0, width, height);
        return made;
    }

    // The layout drawn through RENDER at (x, y).
    std::vector<std::uint32_t> drawnThroughRender(const text::TextLayout& drawn, int x = 4, int y = 4)
    {
        const Pixmap target = pixmap();
        x11::RenderCanvas canvas(display, pictureOf(target), *text->glyphSets());
        canvas.text(palette.text, drawn, x, y);
        return pixelsOf(target);
    }

    // The layout painted in memory and put on the server.
    std::vector<std::uint32_t> paintedInMemory(const text::TextLayout& drawn, int x = 4, int y = 4)
    {
        const Pixmap target = pixmap();
        x11::MemoryCanvas canvas(width, height);
        canvas.fill(palette.face, 0, 0, width, height);
        canvas.text(palette.text, drawn, x, y);
        EXPECT_TRUE(canvas.put(display, target, DefaultVisual(display, screen), DefaultDepth(display, screen)));
        return pixelsOf(target);
    }

    std::vector<std::uint32_t> pixelsOf(Pixmap source)
    {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(display, source, 0, 0, width, height, AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        if (!image)
            return pixels;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)))
                                 & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    static long inked(const std::vector<std::uint32_t>& pixels)
    {
        long count = 0;
        for (std::uint32_t pixel : pixels)
            count += pixel != platform::palettes::light.face;
        return count;
    }

    static long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        long count = a.size() == b.size() ? 0 : -1;
        for (std::size_t i = 0; count >= 0 && i < a.size(); ++i)
            count += a[i] != b[i];
        return count;
    }

    ::Display* display = nullptr;
    int screen = 0;
    x11::Palette palette{};
    std::unique_ptr<x11::TextDrawing> text;
    unsigned width = 420;
    unsigned height = 160;
    std::vector<Pixmap> pixmaps;
    std::vector<Picture> pictures;
};

struct TextCase {
    const char* name;
    std::u32string text;
    FontRequest font;
    std::optional<std::size_t> underlined;
};

// A case shows as its name in the test's output, not as the bytes it holds.
void PrintTo(const TextCase& test, std::ostream* out) { *out << test.name; }

const TextCase textCases[] = {
    {"latin", U"Disk full. Continue with the backup?", {10, "", false, false}, std::nullopt},
    {"mnemonic", U"Delete", {10, "", false, false}, 0},
    {"hebrew", U"\u05e2\u05d1\u05e8\u05d9\u05ea: \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", {10, "", false, false},
     std::nullopt},
    // Joined letters overlap: their coverage adds up before it is blended.
    {"arabic", U"\u0627\u0644\u0639\u0631\u0628\u064a\u0629: \u0645\u0631\u062d\u0628\u0627", {10, "", false, false},
     std::nullopt},
    {"emoji", U"ok \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F389", {10, "", false, false},
     std::nullopt},
    {"serif_bold", U"Tms Rmn \u05e9\u05dc\u05d5\u05dd abc", {14, "Tms Rmn", true, false}, std::nullopt},
    {"large_with_emoji", U"Big \U0001F680", {48, "Helv", false, false}, 1},
};

class GlyphSetsDrawing : public GlyphSetsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(GlyphSetsDrawing, ShowsWhatMemoryPaints)
{
    const TextCase& test = GetParam();
    const text::TextLayout drawn = layout(test.text, test.font, test.underlined);
    const auto throughRender = drawnThroughRender(drawn);
    const auto inMemory = paintedInMemory(drawn);
    EXPECT_GT(inked(inMemory), 20L * static_cast<long>(test.text.size()) / 2);
    EXPECT_EQ(differing(throughRender, inMemory), 0);
    XSync(display, False);
    EXPECT_EQ(protocolErrors, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, GlyphSetsDrawing, ::testing::ValuesIn(textCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GlyphSetsTest, SecondDrawSendsNoGlyphAgain)
{
    const text::TextLayout drawn = layout(U"Again and again \U0001F44D \u05e9\u05dc\u05d5\u05dd");
    const auto first = drawnThroughRender(drawn);
    const std::size_t sent = text->glyphSets()->uploads();
    EXPECT_GT(sent, 10u);
    const auto second = drawnThroughRender(drawn, 4, 4);
    EXPECT_EQ(text->glyphSets()->uploads(), sent);
    EXPECT_EQ(differing(first, second), 0);
    // The same glyphs elsewhere, and a text of glyphs already sent.
    drawnThroughRender(drawn, 30, 50);
    drawnThroughRender(layout(U"and again"));
    EXPECT_EQ(text->glyphSets()->uploads(), sent);
}

TEST_F(GlyphSetsTest, GlyphThatCannotBeRenderedIsLeftOut)
{
    const text::TextLayout clean = layout(U"Left out");
    text::TextLayout broken = clean;
    ASSERT_FALSE(broken.glyphs.empty());
    text::PlacedGlyph missing = broken.glyphs.front();
    missing.glyph = 0xFFFFFF;  // no face has it
    broken.glyphs.insert(broken.glyphs.begin() + 2, missing);
    text::PlacedGlyph faceless = broken.glyphs.back();
    faceless.face = nullptr;
    broken.glyphs.push_back(faceless);

    const auto expected = drawnThroughRender(clean);
    const std::size_t sent = text->glyphSets()->uploads();
    EXPECT_EQ(differing(drawnThroughRender(broken), expected), 0);
    EXPECT_EQ(text->glyphSets()->uploads(), sent);
    EXPECT_EQ(differing(paintedInMemory(broken), expected), 0);
    XSync(display, False);
    EXPECT_EQ(protocolErrors, 0);
}

TEST_F(GlyphSetsTest, LayoutLongerThanOneRequestIsDrawnWhole)
{
    // 40,000 glyphs in a grid, more than one RenderCompositeGlyphs request
    // holds; none overlaps another.
    width = 2000;
    height = 2400;
    constexpr int pitch = 12;  // rows of glyphs this far apart, each within its band of rows
    const text::TextLayout one = layout(U"x");
    ASSERT_EQ(one.glyphs.size(), 1u);
    text::TextLayout grid;
    for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 200; ++column) {
            text::PlacedGlyph glyph = one.glyphs.front();
            glyph.x = column * 10;
            glyph.y = row * pitch + pitch - 2;  // an x stands on its baseline
            grid.glyphs.push_back(glyph);
        }
    ASSERT_GT(static_cast<long>(grid.glyphs.size()), XMaxRequestSize(display) / 6);
    const auto throughRender = drawnThroughRender(grid, 0, 0);
    const auto inMemory = paintedInMemory(grid, 0, 0);
    EXPECT_EQ(differing(throughRender, inMemory), 0);
    // The last row of glyphs is drawn as the first.
    const auto band = [&](int row) {
        const auto begin = throughRender.begin() + static_cast<long>(row) * pitch * width;
        return inked(std::vector<std::uint32_t>(begin, begin + pitch * width));
    };
    EXPECT_GT(band(0), 0);
    EXPECT_EQ(band(0), band(199));
    XSync(display, False);
    EXPECT_EQ(protocolErrors, 0);
}

TEST_F(GlyphSetsTest, GlyphSetsAndPicturesFreedOnce)
{
    drawnThroughRender(layout(U"Freed \U0001F44D \U0001F389 once"));
    XSync(display, False);
    const unsigned long before = XNextRequest(display);
    text.reset();
    EXPECT_GT(XNextRequest(display), before);
    XSync(display, False);
    EXPECT_EQ(protocolErrors, 0);  // a glyph set or picture freed twice is an error
}

TEST_F(GlyphSetsTest, NothingSentOnceAbandoned)
{
    drawnThroughRender(layout(U"Abandoned \U0001F44D"));
    XSync(display, False);
    text->abandon();
    const unsigned long before = XNextRequest(display);
    drawnThroughRender(layout(U"more text"));  // the pixmap and its picture are the test's
    const unsigned long afterDraw = XNextRequest(display);
    text.reset();
    EXPECT_EQ(XNextRequest(display), afterDraw);
    // Only the test's own requests: a pixmap, its picture, the fill and the read.
    EXPECT_EQ(afterDraw - before, 4u);
}

}  // namespace
