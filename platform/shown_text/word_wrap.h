// Word wrapping against a display's own measure, for the terminal, whose
// cells need no text engine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Breaks text into lines no wider than maxWidth: at line feeds, and at blanks
// where a line would grow too wide; a word wider than a line is broken at a
// character. measure gives the width of a run of characters in device units.
using MeasureText = std::function<long(std::u32string_view)>;
std::vector<std::u32string> wrapText(std::u32string_view text, long maxWidth, const MeasureText& measure);

}  // namespace platform
