// The order in which the pieces of one line are drawn, left to right, from
// their embedding levels (Unicode's bidirectional algorithm, rule L2): from
// the highest level down to the lowest odd one, each stretch of pieces at
// that level or above reversed. The graphical displays order runs of glyphs
// with it, the terminal characters.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace platform::text {

// Indexes into levels, in visual order.
std::vector<std::size_t> visualOrder(std::span<const int> levels);

}  // namespace platform::text
