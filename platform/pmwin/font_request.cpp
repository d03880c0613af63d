// A font text "points.Face[.Bold][.Italic]" split into its fields.
#include "platform/pmwin/font_request.h"

#include <cctype>

namespace platform {
namespace {

// Larger sizes are not a font anyone can show in a popup; the text is
// refused (the control keeps its font) rather than clamped to a guess.
constexpr ULONG largestPoints = 1000;

bool endsWithWord(std::string_view text, std::string_view suffix)
{
    if (text.size() <= suffix.size())
        return false;
    std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

}  // namespace

std::optional<FontRequest> parseFontRequest(std::string_view fontText)
{
    std::size_t digits = 0;
    ULONG points = 0;
    while (digits < fontText.size() && std::isdigit(static_cast<unsigned char>(fontText[digits]))) {
        points = points * 10 + static_cast<ULONG>(fontText[digits] - '0');
        if (points > largestPoints)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0 || points == 0 || digits >= fontText.size() || fontText[digits] != '.')
        return std::nullopt;

    FontRequest request;
    request.points = points;
    std::string_view face = fontText.substr(digits + 1);
    for (;;) {
        if (endsWithWord(face, ".Bold")) {
            request.bold = true;
            face.remove_suffix(5);
        } else if (endsWithWord(face, ".Italic")) {
            request.italic = true;
            face.remove_suffix(7);
        } else {
            break;
        }
    }
    if (face.empty())
        return std::nullopt;
    request.face = std::string(face);
    return request;
}

}  // namespace platform
