// Window texts are bytes: shown as UTF-8 where they are valid UTF-8, every
// other byte through code page 850, so that old command files and modern
// shells both show right.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes as characters: runs of valid UTF-8 as they are, every other byte
// through code page 850. Never fails; NUL bytes do not occur in window texts.
std::u32string decodeText(std::string_view bytes);

// The same characters as valid UTF-8 (for window-manager names).
std::string toUtf8(std::u32string_view text);

}  // namespace platform
