// The shaper linked in (tests, tools and fuzz targets): no module to find.
#include "platform/text/shaping/complex_shaper.h"

namespace platform::text {

const MxComplexShaper* complexShaper()
{
    return merivox2_complex_shaper();
}

}  // namespace platform::text
