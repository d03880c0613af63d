// Unicode's line breaking rules for the characters whose line break class
// the program knows without any tables: ASCII, the Latin letters of Latin-1
// and Latin Extended-A and -B, the combining diacritics, Greek, Cyrillic and
// Hebrew. A popup in such a text breaks its lines without loading ICU.
#pragma once

#include <string_view>
#include <vector>

namespace platform::text {

// Whether the own rules decide every break of text.
bool ownRulesSuffice(std::u32string_view text);

// breaks[i]: whether a line may break before text[i] (never before the
// first character; the end always allows one). Characters the rules do not
// know count as letters, or as ideographs (a break on either side) where
// isIdeographic says so: the fallback when ICU cannot be loaded.
std::vector<bool> ownLineBreaks(std::u32string_view text);

}  // namespace platform::text
