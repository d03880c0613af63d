#include "platform/display/font_pattern.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace platform::text {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

struct FaceFamily {
    std::string_view face;
    std::string_view family;
    bool sizedByCell = false;
};

// The text-mode faces are console fonts: their size names the height of the
// character cell in pixels, so "12.System VIO" is a 12-pixel font and the
// usage text's four lines fit the message area as they always have.
constexpr FaceFamily systemFaces[] = {
    {"System VIO", "monospace", true},    {"System Monospaced", "monospace", true},
    {"Courier", "monospace"},             {"System Proportional", "sans-serif"},
    {"Helv", "sans-serif"},               {"WarpSans", "sans-serif"},
    {"Tms Rmn", "serif"},
};

const FaceFamily* systemFace(std::string_view face)
{
    for (const auto& entry : systemFaces)
        if (sameName(entry.face, face))
            return &entry;
    return nullptr;
}

}  // namespace

std::string familyForFace(std::string_view face)
{
    if (face.empty())
        return "sans-serif";
    if (const FaceFamily* entry = systemFace(face))
        return std::string(entry->family);
    return std::string(face);
}

bool isSizedByCell(std::string_view face)
{
    const FaceFamily* entry = systemFace(face);
    return entry && entry->sizedByCell;
}

double clampedPoints(ULONG points)
{
    return std::clamp(static_cast<double>(points), minimumPoints, maximumPoints);
}

FcPattern* requestPattern(const FontRequest& request, const FontScale& scale)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    const std::string family = familyForFace(request.face);
    bool added = FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig turns points into pixels as size × scale × dpi / 72.
    added = added && FcPatternAddDouble(pattern, FC_DPI, scale.dpi) && FcPatternAddDouble(pattern, FC_SCALE, scale.scale);
    if (isSizedByCell(request.face))
        added = added && FcPatternAddDouble(pattern, FC_PIXEL_SIZE, clampedPoints(request.points) * scale.scale);
    else
        added = added && FcPatternAddDouble(pattern, FC_SIZE, clampedPoints(request.points));
    if (request.bold)
        added = added && FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (request.italic)
        added = added && FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    if (!added) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return pattern;
}

}  // namespace platform::text
