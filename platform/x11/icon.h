// The program's icon (a bitmap array of colour icons, stored bottom-up) as
// the ARGB images that _NET_WM_ICON carries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::x11 {

// _NET_WM_ICON's layout: for each icon its width, its height, then its pixels
// as 0xAARRGGBB, rows from the top. Empty when the bytes hold no icon we read;
// members that are damaged are left out.
std::vector<std::uint32_t> decodeIconResource(std::span<const std::uint8_t> bytes);

}  // namespace platform::x11
