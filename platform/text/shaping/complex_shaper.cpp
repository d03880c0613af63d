// HarfBuzz and FriBidi for the engine, as one table of C functions.
#include "platform/text/shaping/complex_shaper.h"
#include "platform/text/shaping/bidi_levels.h"

#include <hb-ft.h>
#include <hb.h>

#include <limits>

namespace {

// HarfBuzz's script values are themselves ISO 15924 tags packed with the first letter highest, so
// the cast is enough for the engine to compare them with its own.
std::uint32_t script(std::uint32_t c)
{
    return static_cast<std::uint32_t>(hb_unicode_script(hb_unicode_funcs_get_default(), c));
}

int extendsCluster(std::uint32_t c)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return 1;
    default:
        break;
    }
    // The joiner and the tag characters are format characters by category and the emoji modifiers
    // are symbols, so the switch above does not catch them.
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)
           || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// The font holds its own reference to the face, which destroyFont gives up again. HarfBuzz signals
// failure with its shared empty font rather than null, hence the second test.
void* createFont(FT_Face face, std::int32_t loadFlags)
{
    hb_font_t* font = hb_ft_font_create_referenced(face);
    if (!font || font == hb_font_get_empty())
        return nullptr;
    hb_ft_font_set_load_flags(font, loadFlags);
    return font;
}

void destroyFont(void* font)
{
    hb_font_destroy(static_cast<hb_font_t*>(font));
}

std::uint32_t shape(void* font, const std::uint32_t* text, std::uint32_t textLength, std::uint32_t start,
                    std::uint32_t length, int rightToLeft, std::uint32_t scriptTag, MxShapedGlyph* glyphs,
                    std::uint32_t capacity)
{
    // HarfBuzz takes lengths as signed ints, so a longer text cannot be passed on.
    if (length == 0 || textLength > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return 0;
    hb_buffer_t* buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(buffer)) {
        hb_buffer_destroy(buffer);
        return 0;
    }
    // Gets the whole text with the run as a part of it, so letters beside the run can influence
    // joining, and clusters count from the text's start, not the run's.
    hb_buffer_add_utf32(buffer, text, static_cast<int>(textLength), start, static_cast<int>(length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, static_cast<hb_script_t>(scriptTag));
    hb_buffer_set_language(buffer, hb_language_get_default());
    // The text's edges are flagged only where the run touches them.
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    if (start == 0)
        flags |= HB_BUFFER_FLAG_BOT;
    if (start + length == textLength)
        flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    hb_shape(static_cast<hb_font_t*>(font), buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
    // Copies no more than fits but returns the full count below, from which the caller sees that
    // it needs more room. The arrays belong to the buffer and must be read before it is destroyed.
    for (unsigned i = 0; i < count && i < capacity; ++i)
        glyphs[i] = MxShapedGlyph{info[i].codepoint, info[i].cluster, position[i].x_advance, position[i].x_offset,
                                  position[i].y_offset};
    hb_buffer_destroy(buffer);
    return count;
}

// The entries are matched by position and must follow the order of the struct's members.
constexpr MxComplexShaper shaper = {platform::text::fribidiParagraphLevels, script, extendsCluster, createFont, destroyFont, shape};

}  // namespace

// C linkage and default visibility keep the name findable when the module is loaded at run time.
extern "C" __attribute__((visibility("default"))) const MxComplexShaper* merivox2_complex_shaper(void)
{
    return &shaper;
}
