// A font text "points.Face[.Bold][.Italic]" split into its fields. The text is
// never handed on as a pattern: each field goes to the font system by itself.
#pragma once

#include "platform/display.h"

#include <optional>
#include <string_view>

namespace platform {

// nullopt when the text has no leading point size (the control keeps its font).
std::optional<FontRequest> parseFontRequest(std::string_view fontText);

}  // namespace platform
