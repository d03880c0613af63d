#include "platform/x11/text_drawing.h"
#include "platform/display/engine_face.h"
#include "platform/display/face_cache.h"
#include "platform/x11/rendering_defaults.h"

#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace platform::x11 {
namespace {

constexpr double defaultDpi = 96.0;

short coordinate(int value)
{
    return static_cast<short>(std::clamp(value, SHRT_MIN, SHRT_MAX));
}

// A pattern of the face's values, as fontconfig matched them; null when
// fontconfig cannot make it.
FcPattern* patternOf(const std::vector<text::PatternValue>& values)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    for (const text::PatternValue& value : values) {
        const char* object = value.object.c_str();
        bool added = false;
        switch (value.type) {
        case text::PatternValue::Type::boolean:
            added = FcPatternAddBool(pattern, object, value.integer != 0 ? FcTrue : FcFalse);
            break;
        case text::PatternValue::Type::integer:
            added = value.integer >= INT_MIN && value.integer <= INT_MAX
                    && FcPatternAddInteger(pattern, object, static_cast<int>(value.integer));
            break;
        case text::PatternValue::Type::real:
            added = FcPatternAddDouble(pattern, object, value.reals[0]);
            break;
        case text::PatternValue::Type::text:
            added = FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value.text.c_str()));
            break;
        case text::PatternValue::Type::matrix: {
            const FcMatrix matrix{value.reals[0], value.reals[1], value.reals[2], value.reals[3]};
            added = FcPatternAddMatrix(pattern, object, &matrix);
            break;
        }
        }
        if (!added) {
            FcPatternDestroy(pattern);
            return nullptr;
        }
    }
    return pattern;
}

// What Xft reads of a face's values. A face the engine shares goes with its
// FreeType face (FC_FT_FACE) and without its file name, so that Xft draws
// with the engine's own face rather than opening the file a second time.
FcPattern* patternForXft(const text::FontFace& engineFace)
{
    FcPattern* face = patternOf(engineFace.values());
    if (!face)
        return nullptr;
    FT_Face shared = static_cast<const text::EngineFace&>(engineFace).sharedFace();
    if (shared && !FcPatternAddFTFace(face, FC_FT_FACE, shared)) {
        FcPatternDestroy(face);
        return nullptr;
    }
    FcObjectSet* objects = FcObjectSetBuild(
        FC_FAMILY, FC_STYLE, FC_INDEX, FC_FT_FACE, FC_PIXEL_SIZE, FC_ASPECT, FC_ANTIALIAS, FC_RGBA, FC_MATRIX,
        XFT_RENDER, FC_EMBEDDED_BITMAP, FC_HINTING, FC_EMBOLDEN, FC_HINT_STYLE, FC_VERTICAL_LAYOUT, FC_AUTOHINT,
        FC_GLOBAL_ADVANCE, FC_SPACING, FC_MINSPACE, FC_CHAR_WIDTH, FC_LCD_FILTER, FC_COLOR,
        XFT_MAX_GLYPH_MEMORY, nullptr);
    if (objects && !shared)
        FcObjectSetAdd(objects, FC_FILE);
    FcPattern* pattern = objects ? FcPatternFilter(face, objects) : nullptr;
    if (objects)
        FcObjectSetDestroy(objects);
    FcPatternDestroy(face);
    // The engine chooses the glyphs and Xft is asked for them by index only:
    // an empty character set spares Xft reading every character the face has
    // (a face's values hold none, face_values.h).
    if (pattern) {
        FcCharSet* none = FcCharSetCreate();
        if (!none || !FcPatternAddCharSet(pattern, FC_CHARSET, none)) {
            FcPatternDestroy(pattern);
            pattern = nullptr;
        }
        if (none)
            FcCharSetDestroy(none);
    }
    return pattern;
}

}  // namespace

double fontDpi(::Display* display)
{
    const char* value = XGetDefault(display, "Xft", "dpi");
    if (!value)
        return defaultDpi;
    char* end = nullptr;
    const double dpi = std::strtod(value, &end);
    return end != value && dpi >= 24.0 && dpi <= 1200.0 ? dpi : defaultDpi;
}

std::unique_ptr<TextDrawing> TextDrawing::open(::Display* display, int screen)
{
    text::TextEngine::Options options;
    // Xft's defaults from the user's resources (antialias, hinting, hint
    // style) for the engine's faces, as for any Xft font.
    options.renderingDefaults = xftRenderingDefaults(display, screen);
    options.faceCache = &text::userFaceCache();
    auto engine = text::TextEngine::create(std::move(options));
    if (!engine)
        return nullptr;
    return std::unique_ptr<TextDrawing>(new TextDrawing(display, std::move(engine)));
}

TextDrawing::TextDrawing(::Display* display, std::unique_ptr<text::TextEngine> engine)
    : dpy(display), scale{fontDpi(display), 1.0}, textEngine(std::move(engine))
{
}

TextDrawing::~TextDrawing()
{
    if (abandoned)
        return;
    for (auto& [face, font] : xftFonts)
        if (font)
            XftFontClose(dpy, font);
}

text::Font* TextDrawing::systemFont()
{
    return font(FontRequest{10, "", false, false});
}

text::Font* TextDrawing::font(const FontRequest& request)
{
    return textEngine->openFont(request, scale);
}

XftFont* TextDrawing::xftFont(const text::FontFace& face)
{
    for (auto& [known, font] : xftFonts)
        if (known == &face)
            return font;
    XftFont* font = nullptr;
    if (FcPattern* pattern = patternForXft(face)) {
        font = XftFontOpenPattern(dpy, pattern);  // takes the pattern when it opens
        if (!font)
            FcPatternDestroy(pattern);
    }
    xftFonts.emplace_back(&face, font);
    return font;
}

void TextDrawing::draw(XftDraw* target, const XftColor& colour, const text::TextLayout& layout, int x, int y)
{
    specs.clear();
    for (const text::PlacedGlyph& glyph : layout.glyphs)
        if (XftFont* font = glyph.face ? xftFont(*glyph.face) : nullptr)
            specs.push_back(XftGlyphFontSpec{font, glyph.glyph, coordinate(x + glyph.x), coordinate(y + glyph.y)});
    if (!specs.empty())
        XftDrawGlyphFontSpec(target, &colour, specs.data(), static_cast<int>(specs.size()));
    if (const auto& line = layout.underline; line && line->width > 0)
        XftDrawRect(target, &colour, x + line->x, y + line->y, static_cast<unsigned>(line->width),
                    static_cast<unsigned>(line->height));
}

}  // namespace platform::x11
