/*
 * Turns a requested font face and point size into values for font lookup: known system faces map
 * to generic families, other names pass through unchanged.
 */
#include "platform/x11/x11_font_face.h"

#include <algorithm>
#include <cctype>

namespace platform::x11 {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The casts matter: tolower is undefined for negative char values, which bytes above 0x7F can
    // be.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

struct FaceFamily {
    std::string_view face;
    std::string_view family;
};

constexpr FaceFamily systemFaces[] = {
    {"System VIO", "monospace"},          {"System Monospaced", "monospace"},
    {"Courier", "monospace"},             {"System Proportional", "sans-serif"},
    {"Helv", "sans-serif"},               {"WarpSans", "sans-serif"},
    {"Tms Rmn", "serif"},
};

}  // namespace

// "helv" gives "sans-serif" whatever its case, as does an empty face; an unlisted name comes back
// as given.
std::string familyForFace(std::string_view face)
{
    if (face.empty())
        return "sans-serif";
    for (const auto& entry : systemFaces)
        if (sameName(entry.face, face))
            return std::string(entry.family);
    return std::string(face);
}

double clampedPoints(ULONG points)
{
    return std::clamp(static_cast<double>(points), minimumPoints, maximumPoints);
}

}  // namespace platform::x11
