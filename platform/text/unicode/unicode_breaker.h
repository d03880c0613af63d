// What line breaking asks of ICU, behind a C interface so that ICU lives in
// a module of its own (merivox2-unicode.so), loaded the first time a text
// needs more than the rules the program knows by itself (own_line_breaks.h).
#pragma once

#include <cstdint>

extern "C" {

struct MxUnicodeBreaker {
    // Marks in breaks[i] (length entries) whether a line may break before
    // text[i]: Unicode's line breaking rules with ICU's default tailoring,
    // dictionaries for Thai, Lao, Khmer and Burmese, and Japanese line
    // starts forbidden before closing punctuation and small kana. breaks[0]
    // is 0. Returns 0 when ICU cannot break the text.
    int (*lineBreaks)(const std::uint32_t* text, std::uint32_t length, std::uint8_t* breaks);
};

// The module's one entry point.
const MxUnicodeBreaker* merivox2_unicode_breaker(void);
}

namespace platform::text {

// The module, loaded on first use; null when it cannot be loaded (said once
// on stderr): lines then break by the program's own rules.
const MxUnicodeBreaker* unicodeBreaker();

}  // namespace platform::text
