// Turns the argument text of the process into the settings of one popup.
//
// The words of the argument text are joined into one line of at most 255
// characters, cut into tokens at blanks outside double quotes, and each token
// is read as an option or as a positional text (the first non-empty one is the
// message, later ones the title). Values are taken from fixed positions of
// their token, leaving out the quotes that are to enclose them; nothing checks
// that they are quotes. No input makes this fail: without a message the
// settings are the usage popup's, and a popup with neither a button nor a
// time-out gets "~OK" as its second button.
#pragma once

#include "settings/popup_settings.h"
#include "settings/short_string.h"

#include <cstddef>

inline constexpr std::size_t MAX_TOKENS = 11;

void parseCommandLine(PopupSettings& settings);

// The steps of parseCommandLine, for those who test them.
namespace command_line {

// " word1 word2 ...", each append cut at 255 characters.
ShortString joinArguments();

struct TokenTable {
    std::size_t start[MAX_TOKENS] = {};  // positions in the line, counted from 1
    std::size_t count = 0;
};
// Token starts: the position behind every blank outside quotes. With more
// than MAX_TOKENS, the last entry holds the last start.
TokenTable findTokens(const ShortString& line);
// The token that begins at start: up to the next blank outside quotes.
ShortString tokenAt(const ShortString& line, std::size_t start);

// Reads one token into the settings.
void readToken(PopupSettings& settings, const ShortString& token);

}  // namespace command_line
