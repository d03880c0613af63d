/*
 * Averages the measured width of the 52 Latin letters, falling back to fixed metrics when engine
 * or font is null.
 */
#include "platform/text/font_metrics.h"

#include <cmath>
#include <string_view>

namespace platform::text {

FontMetrics averageCharacterMetrics(TextEngine* engine, Font* font)
{
    if (!engine || !font)
        return FontMetrics{8, 16};
    static constexpr std::u32string_view letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Divided as double: 390 over 52 letters is 7.5, which lround makes 8.
    const double average = static_cast<double>(engine->measure(*font, letters)) / static_cast<double>(letters.size());
    return FontMetrics{static_cast<LONG>(std::lround(average)), static_cast<LONG>(font->height())};
}

}  // namespace platform::text
