// The bidi module as the terminal uses it: merivox2-bidi.so beside the
// module that holds this code, loaded the first time a message needs it.
#include "platform/display/sibling_module.h"
#include "platform/messages/messages.h"
#include "platform/text/unicode/bidi_module.h"

namespace platform::text {

const MxBidi* bidiModule()
{
    static const MxBidi* const bidi = siblingModuleTable<MxBidi>(
        reinterpret_cast<const void*>(&bidiModule), "merivox2-bidi.so", "merivox2_bidi",
        forTranslation("right-to-left text is shown in logical order"));
    return bidi;
}

}  // namespace platform::text
