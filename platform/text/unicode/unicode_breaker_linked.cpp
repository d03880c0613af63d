// The Unicode module linked in (tests, tools and fuzz targets): no module to find.
#include "platform/text/unicode/unicode_breaker.h"

namespace platform::text {

const MxUnicodeBreaker* unicodeBreaker()
{
    return merivox2_unicode_breaker();
}

}  // namespace platform::text
