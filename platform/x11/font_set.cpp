/*
 * Turns a font request into a fontconfig pattern, opens the best match as the primary font, and
 * keeps the pattern to search for substitutes later. Measuring and drawing both split text into
 * runs through the same per-character lookup, which may open fonts and grow the shared fallback
 * and missing lists as it goes. The set owns the pattern and its fonts; if the connection dies,
 * the fonts must be let go before destruction, because closing them uses the display.
 */
#include "platform/x11/font_set.h"
#include "platform/x11/font_face.h"

#include <algorithm>

namespace platform::x11 {
namespace {

// Bounds the work a message of exotic characters can cause.
constexpr std::size_t maximumFallbacks = 8;

// The request as fontconfig fields, one by one: the user's text is never
// parsed as a pattern, so it can name a face and nothing else.
FcPattern* patternFor(const FontRequest& request)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    std::string family = familyForFace(request.face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The same number means different sizes: 12 with "System VIO" asks for 12 pixels, 12 with
    // "Helv" for 12 points, which fontconfig scales by the screen's resolution. Both are clamped
    // to 4 to 144.
    if (isSizedByCell(request.face))
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, clampedPoints(request.points));
    else
        FcPatternAddDouble(pattern, FC_SIZE, clampedPoints(request.points));
    if (request.bold)
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (request.italic)
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    return pattern;
}

XftFont* openMatch(::Display* display, int screen, FcPattern* request)
{
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(display, screen, request, &result);
    if (!match)
        return nullptr;
    XftFont* font = XftFontOpenPattern(display, match);
    // On success the font takes over the matched pattern, so it is freed here only when opening
    // fails.
    if (!font)
        FcPatternDestroy(match);
    return font;
}

}  // namespace

std::unique_ptr<FontSet> FontSet::open(::Display* display, int screen, const FontRequest& request)
{
    FcPattern* pattern = patternFor(request);
    if (!pattern)
        return nullptr;
    XftFont* font = openMatch(display, screen, pattern);
    if (!font) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return std::unique_ptr<FontSet>(new FontSet(display, screen, pattern, font));
}

FontSet::FontSet(::Display* display, int screen, FcPattern* request, XftFont* font)
    : dpy(display), screenNumber(screen), requestPattern(request), primary(font)
{
}

FontSet::~FontSet()
{
    for (XftFont* font : fallbacks)
        XftFontClose(dpy, font);
    if (primary)
        XftFontClose(dpy, primary);
    FcPatternDestroy(requestPattern);
}

// With the pointers dropped, the destructor skips XftFontClose but still frees the pattern, which
// is plain client memory. The metrics and text methods need the primary font, so they must not be
// called afterwards.
void FontSet::leaveFontsToDeadConnection()
{
    primary = nullptr;
    fallbacks.clear();
}

XftFont* FontSet::fontFor(char32_t character)
{
    auto code = static_cast<FcChar32>(character);
    if (XftCharExists(dpy, primary, code))
        return primary;
    for (XftFont* font : fallbacks)
        if (XftCharExists(dpy, font, code))
            return font;
    // At the limit of eight fallbacks, new characters go straight to the primary font without
    // being recorded as missing.
    if (fallbacks.size() >= maximumFallbacks || std::ranges::find(missing, character) != missing.end())
        return primary;

    // Ask fontconfig for the nearest font to the request that has this character.
    XftFont* found = nullptr;
    // The character is added to a copy, so one search's charset does not narrow the next.
    FcPattern* pattern = FcPatternDuplicate(requestPattern);
    FcCharSet* charset = FcCharSetCreate();
    if (pattern && charset && FcCharSetAddChar(charset, code) && FcPatternAddCharSet(pattern, FC_CHARSET, charset))
        found = openMatch(dpy, screenNumber, pattern);
    if (charset)
        FcCharSetDestroy(charset);
    if (pattern)
        FcPatternDestroy(pattern);
    // Fontconfig returns its nearest font even when that lacks the character, so the match is
    // checked before it is kept.
    if (found && XftCharExists(dpy, found, code)) {
        fallbacks.push_back(found);
        return found;
    }
    if (found)
        XftFontClose(dpy, found);
    missing.push_back(character);
    return primary;  // draws the font's box for a missing glyph
}

// Calls run once per longest stretch sharing a font: if only the third of four characters needs a
// fallback, the runs have lengths 2, 1 and 1.
template <typename RunFunction>
void FontSet::forEachRun(std::u32string_view text, RunFunction&& run)
{
    std::vector<FcChar32> codes;
    std::size_t start = 0;
    while (start < text.size()) {
        XftFont* font = fontFor(text[start]);
        std::size_t end = start + 1;
        while (end < text.size() && fontFor(text[end]) == font)
            ++end;
        codes.assign(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end));
        run(font, codes);
        start = end;
    }
}

long FontSet::measure(std::u32string_view text)
{
    long width = 0;
    forEachRun(text, [&](XftFont* font, const std::vector<FcChar32>& codes) {
        XGlyphInfo extents{};
        XftTextExtents32(dpy, font, codes.data(), static_cast<int>(codes.size()), &extents);
        // xOff is the pen advance, not the inked width, so spaces count too.
        width += extents.xOff;
    });
    return width;
}

void FontSet::draw(XftDraw* target, const XftColor& colour, int x, int baseline, std::u32string_view text)
{
    forEachRun(text, [&](XftFont* font, const std::vector<FcChar32>& codes) {
        XftDrawString32(target, &colour, font, x, baseline, codes.data(), static_cast<int>(codes.size()));
        XGlyphInfo extents{};
        XftTextExtents32(dpy, font, codes.data(), static_cast<int>(codes.size()), &extents);
        x += extents.xOff;
    });
}

}  // namespace platform::x11
