// The shaper as the displays use it: merivox2-shaping.so beside the module
// that holds this engine, loaded the first time a text needs it.
#include "platform/display/sibling_module.h"
#include "platform/text/shaping/complex_shaper.h"
#include "platform/messages.h"

namespace platform::text {
namespace {

const MxComplexShaper* load()
{
    using Entry = const MxComplexShaper* (*)();
    auto entry = reinterpret_cast<Entry>(
        siblingModuleEntry(reinterpret_cast<const void*>(&complexShaper), "merivox2-shaping.so", "merivox2_complex_shaper",
                           forTranslation("right-to-left and complex scripts are drawn unshaped")));
    return entry ? entry() : nullptr;
}

}  // namespace

const MxComplexShaper* complexShaper()
{
    static const MxComplexShaper* const shaper = load();
    return shaper;
}

}  // namespace platform::text
