// FriBidi's levels and mirrors for the terminal, as one table of C functions.
#include "platform/text/unicode/bidi_module.h"
#include "platform/text/shaping/bidi_levels.h"

#include <fribidi.h>

namespace {

std::uint32_t mirrored(std::uint32_t c)
{
    FriBidiChar mirror = c;
    return fribidi_get_mirror_char(c, &mirror) ? mirror : c;
}

constexpr MxBidi bidi = {platform::text::fribidiParagraphLevels, mirrored};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MxBidi* merivox2_bidi(void)
{
    return &bidi;
}
