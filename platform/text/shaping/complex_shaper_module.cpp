// The shaper as the displays use it: merivox2-shaping.so beside the module
// that holds this engine, loaded the first time a text needs it.
#include "platform/display/sibling_module.h"
#include "platform/text/shaping/complex_shaper.h"
#include "platform/messages/messages.h"

namespace platform::text {

const MxComplexShaper* complexShaper()
{
    static const MxComplexShaper* const shaper = siblingModuleTable<MxComplexShaper>(
        reinterpret_cast<const void*>(&complexShaper), "merivox2-shaping.so", "merivox2_complex_shaper",
        forTranslation("right-to-left and complex scripts are drawn unshaped"));
    return shaper;
}

}  // namespace platform::text
