// The font matcher linked in (tests, tools and fuzz targets): no module to find.
#include "platform/fonts/matching/font_matcher.h"

namespace platform::text {

const MxFontMatcher* fontMatcher()
{
    return merivox2_font_matcher();
}

}  // namespace platform::text
