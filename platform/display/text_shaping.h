// Text shaping shared by the displays: bytes to characters, the mnemonic
// mark of push buttons, and word wrapping against a display's own measure.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Bytes as characters: runs of valid UTF-8 as they are, every other byte
// through code page 850. Never fails; NUL bytes do not occur in window texts.
std::u32string decodeText(std::string_view bytes);

// The same characters as valid UTF-8 (for window-manager names).
std::string toUtf8(std::u32string_view text);

// A push button's text with its "~" mark taken out: the characters to draw,
// the index of the underlined one (if any) and its mnemonic character.
struct MnemonicText {
    std::u32string text;
    std::optional<std::size_t> underlined;
    char32_t mnemonic = 0;  // 0 when the text has none
};
MnemonicText parseMnemonic(std::u32string_view text);

// Case-insensitive match of a typed character against a mnemonic.
bool mnemonicMatches(char32_t mnemonic, char32_t typed);

// Control characters (C0, DEL, C1) replaced by visible symbols, so that no
// text can drive a terminal. Line feeds are kept when keepLineFeeds is true.
std::u32string makeControlsVisible(std::u32string_view text, bool keepLineFeeds);

// Breaks text into lines no wider than maxWidth: at line feeds, and at blanks
// where a line would grow too wide; a word wider than a line is broken at a
// character. measure gives the width of a run of characters in device units.
using MeasureText = std::function<long(std::u32string_view)>;
std::vector<std::u32string> wrapText(std::u32string_view text, long maxWidth, const MeasureText& measure);

}  // namespace platform
