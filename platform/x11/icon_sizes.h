// The program's icons at the sizes window managers, task bars and switchers
// look for in _NET_WM_ICON: the icon resource holds 32 and 40 pixels, and
// the others are made from them.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::x11 {

// The sides _NET_WM_ICON carries once sizes are added.
inline constexpr unsigned iconSides[] = {16, 24, 32, 40, 48, 64};

// icons in _NET_WM_ICON's layout (width, height, pixels; see icon.h) with a
// square icon of every side in iconSides that it lacks, each scaled from
// the closest given one, and all ordered by width. Empty stays empty; a
// list whose sizes do not add up is returned as given.
std::vector<std::uint32_t> withIconSizes(const std::vector<std::uint32_t>& icons);

}  // namespace platform::x11
