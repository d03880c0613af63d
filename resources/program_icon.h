// The program's icon: an RT_POINTER bitmap array with two colour icons,
// 32 x 32 at 16 colours and 40 x 40 at 256 colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace resources {

inline constexpr std::size_t programIconSize = 3968;

extern const std::array<std::uint8_t, programIconSize> programIcon;

}  // namespace resources
