#include "platform/fonts/font_pattern.h"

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

FaceRequest faceRequest(const FontRequest& request, const FontScale& scale)
{
    FaceRequest made;
    made.family = familyForFace(request.face);
    made.bold = request.bold;
    made.italic = request.italic;
    made.dpi = scale.dpi;
    made.scale = scale.scale;
    made.sizeInPixels = isSizedByCell(request.face);
    made.size = clampedPoints(request.points) * (made.sizeInPixels ? scale.scale : 1.0);
    return made;
}

}  // namespace platform::text
