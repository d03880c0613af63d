// Texts as the terminal shows them: visible characters and their cell widths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::tty {

// How many cells the terminal gives a character: 2 for wide ones, 0 for
// combining marks. Characters the locale cannot print count as one cell,
// since showableCharacter replaces them.
int characterCells(char32_t c);
long textCells(std::u32string_view text);

// A character the terminal can draw as it stands: anything unprintable in
// the locale becomes U+FFFD, or "?" on a terminal without UTF-8.
char32_t showableCharacter(char32_t c, bool utf8);

// The leading part of text that fits into cells.
std::u32string_view clipToCells(std::u32string_view text, long cells);

// text whole when it fits into cells, else its longest beginning that fits
// with an ellipsis after it ("…", or "." on a terminal without UTF-8). A
// text that continues beyond what is shown always ends in the ellipsis.
std::u32string elidedToCells(std::u32string_view text, long cells, bool utf8, bool continues = false);

// A window text made safe to draw: decoded, every control character as a
// visible symbol (line feeds kept when asked), nothing unprintable left.
std::u32string terminalText(std::string_view bytes, bool keepLineFeeds, bool utf8);

// The message's lines, each in the order its characters are drawn from left
// to right: broken to width when wordBreak as the graphical displays break
// them, else only at line feeds; right-to-left text reordered as they
// order it, its brackets mirrored, marks kept after their base.
std::vector<std::u32string> messageLines(std::string_view bytes, long width, bool wordBreak, bool utf8);

// Where each of those lines starts in the message's characters (terminalText
// with its line feeds).
std::vector<std::size_t> messageLineStarts(std::string_view bytes, long width, bool wordBreak, bool utf8);

}  // namespace platform::tty
