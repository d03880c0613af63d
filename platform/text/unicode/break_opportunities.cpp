/*
 * Chooses which rules decide a paragraph's breaks, preferring the built-in ones so that the
 * Unicode module is asked only for text they do not cover.
 */
#include "platform/text/unicode/break_opportunities.h"
#include "platform/text/unicode/own_line_breaks.h"
#include "platform/text/unicode/unicode_breaker.h"

#include <cstdint>

namespace platform::text {

std::vector<bool> lineBreakOpportunities(std::u32string_view paragraph)
{
    if (ownRulesSuffice(paragraph))
        return ownLineBreaks(paragraph);
    if (const MxUnicodeBreaker* breaker = unicodeBreaker()) {
        static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
        // Bytes rather than bools, since std::vector<bool> has no array to hand to a C function.
        std::vector<std::uint8_t> marks(paragraph.size());
        if (breaker->lineBreaks(reinterpret_cast<const std::uint32_t*>(paragraph.data()),
                                static_cast<std::uint32_t>(paragraph.size()), marks.data()))
            return std::vector<bool>(marks.begin(), marks.end());
    }
    return ownLineBreaks(paragraph);
}

}  // namespace platform::text
