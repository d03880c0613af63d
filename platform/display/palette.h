// The popup's colours, the same on every graphical display: a light neutral
// face, bevels, and the ink of text and marks. Values are 0xRRGGBB.
#pragma once

#include <cstdint>

namespace platform::palette {

inline constexpr std::uint32_t face = 0xDCDAD5;      // the dialog's ground
inline constexpr std::uint32_t light = 0xFFFFFF;     // bevel highlight
inline constexpr std::uint32_t shadow = 0x94928D;    // bevel shade
inline constexpr std::uint32_t dark = 0x303030;      // outer edge, default-button outline
inline constexpr std::uint32_t text = 0x101010;
inline constexpr std::uint32_t grayText = 0x808080;  // a disabled control's text
inline constexpr std::uint32_t focus = 0x2E5CA8;     // the focus mark

}  // namespace platform::palette
