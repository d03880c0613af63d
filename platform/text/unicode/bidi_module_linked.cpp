// The bidi module linked in (tests and fuzz targets): no module to find.
#include "platform/text/unicode/bidi_module.h"

namespace platform::text {

const MxBidi* bidiModule()
{
    return merivox2_bidi();
}

}  // namespace platform::text
