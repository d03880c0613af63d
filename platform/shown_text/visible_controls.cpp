#include "platform/shown_text/visible_controls.h"

namespace platform {
namespace {

constexpr char32_t lineFeed = U'\n';

}  // namespace

// C0 controls become their Control Pictures (U+2400..U+241F), DEL becomes
// U+2421, and C1 controls, which have no pictures, become U+FFFD.
std::u32string makeControlsVisible(std::u32string_view text, bool keepLineFeeds)
{
    std::u32string visible;
    visible.reserve(text.size());
    for (char32_t c : text) {
        if (c == lineFeed && keepLineFeeds)
            visible += c;
        else if (c < 0x20)
            visible += char32_t(0x2400 + c);
        else if (c == 0x7F)
            visible += char32_t(0x2421);
        else if (c >= 0x80 && c <= 0x9F)
            visible += char32_t(0xFFFD);
        else
            visible += c;
    }
    return visible;
}

}  // namespace platform
