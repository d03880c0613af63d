// The font matcher as the displays use it: merivox2-fontconfig.so beside the
// module that holds this engine, loaded the first time the face cache cannot
// answer.
#include "platform/display/sibling_module.h"
#include "platform/fonts/matching/font_matcher.h"
#include "platform/messages/messages.h"

namespace platform::text {

const MxFontMatcher* fontMatcher()
{
    static const MxFontMatcher* const matcher = siblingModuleTable<MxFontMatcher>(
        reinterpret_cast<const void*>(&fontMatcher), "merivox2-fontconfig.so", "merivox2_font_matcher",
        forTranslation("fonts cannot be looked up"));
    return matcher;
}

}  // namespace platform::text
