// The Unicode module as the displays use it: merivox2-unicode.so beside the
// module that holds this code, loaded the first time a text needs it.
#include "platform/display/sibling_module.h"
#include "platform/messages/messages.h"
#include "platform/text/unicode/unicode_breaker.h"

namespace platform::text {

const MxUnicodeBreaker* unicodeBreaker()
{
    static const MxUnicodeBreaker* const breaker = siblingModuleTable<MxUnicodeBreaker>(
        reinterpret_cast<const void*>(&unicodeBreaker), "merivox2-unicode.so", "merivox2_unicode_breaker",
        forTranslation("lines break at blanks only"));
    return breaker;
}

}  // namespace platform::text
