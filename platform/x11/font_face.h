// How a font request's face and size become fontconfig fields.
#pragma once

#include "platform/display.h"

#include <string>
#include <string_view>

namespace platform::x11 {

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

}  // namespace platform::x11
