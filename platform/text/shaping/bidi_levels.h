// FriBidi's embedding levels of a paragraph, for the two modules that hand
// them out: the shaper (graphical displays) and the Unicode module (the
// terminal), so that both order a line alike.
#pragma once

#include <cstdint>

namespace platform::text {

// The embedding level of each character (levels: length entries), the base
// direction taken from the first strong character (left to right when there
// is none). Returns the paragraph's level (0 or 1), or -1 on failure.
int fribidiParagraphLevels(const std::uint32_t* text, std::uint32_t length, std::int8_t* levels);

}  // namespace platform::text
