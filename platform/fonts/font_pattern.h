// How a font request becomes a face request: the face name mapped to a
// family, each field kept by itself. The font-matching module adds them to
// its pattern one by one: the user's text is never parsed as a pattern, so
// it can name a face and nothing else.
#pragma once

#include "platform/display.h"
#include "platform/fonts/face_request.h"
#include "platform/fonts/font.h"

#include <string>
#include <string_view>

namespace platform::text {

// The fontconfig family for a face name: the system faces map to the generic
// families, any other name is asked for as it is (fontconfig finds the nearest).
std::string familyForFace(std::string_view face);

// Whether the face's size counts pixels of its character cell (the text-mode
// faces) rather than points.
bool isSizedByCell(std::string_view face);

// Point sizes outside what a popup can show are held at the nearest bound.
inline constexpr double minimumPoints = 4.0;
inline constexpr double maximumPoints = 144.0;
double clampedPoints(ULONG points);

// The request at a scale, before any substitution.
FaceRequest faceRequest(const FontRequest& request, const FontScale& scale);

}  // namespace platform::text
