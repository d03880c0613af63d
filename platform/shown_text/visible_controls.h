// No text the program shows can drive a terminal or confuse a tool that
// reads window names: control characters are shown as symbols.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Control characters (C0, DEL, C1) replaced by visible symbols. Line feeds
// are kept when keepLineFeeds is true.
std::u32string makeControlsVisible(std::u32string_view text, bool keepLineFeeds);

}  // namespace platform
