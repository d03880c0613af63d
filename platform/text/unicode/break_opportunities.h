// Where the lines of a paragraph may break, by Unicode's line breaking
// rules: the program's own for ASCII and the alphabets of Europe and Hebrew,
// ICU's (through the Unicode module) for every other text.
#pragma once

#include <string_view>
#include <vector>

namespace platform::text {

// breaks[i]: whether a line may break before paragraph[i] (never before the
// first character). A paragraph holds no line feed.
std::vector<bool> lineBreakOpportunities(std::u32string_view paragraph);

}  // namespace platform::text
