// The mnemonic mark of push buttons: "~" before the letter that presses it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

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

}  // namespace platform
