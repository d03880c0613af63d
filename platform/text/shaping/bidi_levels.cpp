#include "platform/text/shaping/bidi_levels.h"

#include <fribidi.h>

#include <cstdlib>
#include <limits>

namespace platform::text {

// The modules use no C++ runtime (their own copy would be linked in with
// nothing of it fortified): plain arrays from malloc.
int fribidiParagraphLevels(const std::uint32_t* text, std::uint32_t length, std::int8_t* levels)
{
    if (length == 0)
        return 0;
    if (length > static_cast<std::uint32_t>(std::numeric_limits<FriBidiStrIndex>::max()))
        return -1;
    const auto count = static_cast<FriBidiStrIndex>(length);
    auto* types = static_cast<FriBidiCharType*>(std::malloc(length * sizeof(FriBidiCharType)));
    auto* brackets = static_cast<FriBidiBracketType*>(std::malloc(length * sizeof(FriBidiBracketType)));
    static_assert(sizeof(FriBidiLevel) == sizeof(std::int8_t));
    auto* resolved = reinterpret_cast<FriBidiLevel*>(levels);
    int result = -1;
    if (types && brackets) {
        fribidi_get_bidi_types(text, count, types);
        fribidi_get_bracket_types(text, count, types, brackets);
        FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong character, else left to right
        if (fribidi_get_par_embedding_levels_ex(types, brackets, count, &direction, resolved) != 0)
            result = FRIBIDI_IS_RTL(direction) ? 1 : 0;
    }
    std::free(types);
    std::free(brackets);
    return result;
}

}  // namespace platform::text
