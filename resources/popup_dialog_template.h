// The popup's dialog template DLG_POPUP as it is stored: a template header,
// five items (frame, three push buttons, message) and the text area.
#pragma once

#include "platform/os2def.h"

#include <array>
#include <cstdint>

namespace resources {

inline constexpr std::size_t popupDialogTemplateSize = 196;

extern const std::array<std::uint8_t, popupDialogTemplateSize> popupDialogTemplate;

}  // namespace resources
