// ICU's line break iterator, as a table of C functions.
#include "platform/text/unicode/unicode_breaker.h"

#include <unicode/ubrk.h>

#include <cstdlib>
#include <limits>

namespace {

// The module uses no C++ runtime of its own (its copy would be linked in
// with nothing of it fortified): plain arrays from malloc. ICU works on
// UTF-16: each UTF-16 unit remembers the character it belongs to, so that
// ICU's boundaries come back as character indexes.
int lineBreaks(const std::uint32_t* text, std::uint32_t length, std::uint8_t* breaks)
{
    for (std::uint32_t i = 0; i < length; ++i)
        breaks[i] = 0;
    if (length < 2)
        return 1;
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max() / 2))
        return 0;
    auto* units = static_cast<UChar*>(std::malloc(2 * length * sizeof(UChar)));
    auto* owner = static_cast<std::uint32_t*>(std::malloc((2 * length + 1) * sizeof(std::uint32_t)));
    int result = 0;
    if (units && owner) {
        std::int32_t count = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint32_t c = text[i];
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                c = 0xFFFD;
            if (c >= 0x10000) {
                owner[count] = i;
                units[count++] = static_cast<UChar>(0xD7C0 + (c >> 10));
                owner[count] = i;
                units[count++] = static_cast<UChar>(0xDC00 | (c & 0x3FF));
            } else {
                owner[count] = i;
                units[count++] = static_cast<UChar>(c);
            }
        }
        owner[count] = length;
        UErrorCode status = U_ZERO_ERROR;
        // The root locale: the default rules, the same for every language.
        UBreakIterator* iterator = ubrk_open(UBRK_LINE, "", units, count, &status);
        if (U_SUCCESS(status) && iterator) {
            for (std::int32_t at = ubrk_following(iterator, 0); at != UBRK_DONE && at < count;
                 at = ubrk_following(iterator, at))
                breaks[owner[at]] = 1;
            result = 1;
        }
        ubrk_close(iterator);
    }
    std::free(units);
    std::free(owner);
    return result;
}

constexpr MxUnicodeBreaker breaker = {lineBreaks};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MxUnicodeBreaker* merivox2_unicode_breaker(void)
{
    return &breaker;
}
