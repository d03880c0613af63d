/*
 * Opens the text engine with the user's Xft settings and serves fonts from it at one scale, fixed
 * when the object is opened. The glyph sets are opened beside the engine and may be missing.
 */
#include "platform/x11/text_drawing.h"

#include <cstdlib>

namespace platform::x11 {
namespace {

constexpr double defaultDpi = 96.0;

}  // namespace

double fontDpi(XftResources& resources)
{
    const char* value = resources.find("dpi");
    if (!value)
        return defaultDpi;
    char* end = nullptr;
    const double dpi = std::strtod(value, &end);
    // Text with no number, a NaN or a value out of range gives 96, but text after a number is let
    // pass: "120dpi" gives 120, "0" gives 96.
    return end != value && dpi >= 24.0 && dpi <= 1200.0 ? dpi : defaultDpi;
}

std::unique_ptr<TextDrawing> TextDrawing::open(::Display* display, int screen)
{
    text::TextEngine::Options options;
    // The user's Xft resources (antialias, hinting, hint style) for the
    // engine's faces, as every Xft program renders them.
    XftResources resources(display);
    options.renderingDefaults = xftRenderingDefaults(display, screen, resources);
    auto engine = text::TextEngine::create(std::move(options));
    if (!engine)
        return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<TextDrawing>(new TextDrawing(display, screen, fontDpi(resources), std::move(engine)));
}

TextDrawing::TextDrawing(::Display* display, int screen, double dpi, std::unique_ptr<text::TextEngine> engine)
    : scale{dpi, 1.0}, textEngine(std::move(engine)), glyphs(GlyphSets::open(display, screen))
{
}

void TextDrawing::abandon()
{
    // The glyph sets are absent without RENDER.
    if (glyphs)
        glyphs->abandon();
}

text::Font* TextDrawing::systemFont()
{
    return font(FontRequest{10, "", false, false});
}

text::Font* TextDrawing::font(const FontRequest& request)
{
    return textEngine->openFont(request, scale);
}

}  // namespace platform::x11
