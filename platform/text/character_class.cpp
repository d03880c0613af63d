#include "platform/text/character_class.h"

#include <algorithm>
#include <iterator>

namespace platform::text {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Sorted, not overlapping.
constexpr Range simpleRanges[] = {
    {0x0020, 0x007E},    // ASCII
    {0x00A0, 0x00AC},    // Latin-1 without the soft hyphen, which fonts hide
    {0x00AE, 0x02FF},    // Latin-1, Latin Extended-A and -B, IPA, spacing modifiers
    {0x0370, 0x0377},    // Greek
    {0x037A, 0x03FF},
    {0x0400, 0x0482},    // Cyrillic without its combining marks
    {0x048A, 0x052F},
    {0x1E00, 0x1FFF},    // Latin Extended Additional, Greek Extended
    {0x2010, 0x2027},    // punctuation without the separators and bidirectional controls
    {0x2030, 0x205E},
    {0x2070, 0x20C0},    // super- and subscripts, currency
    {0x2100, 0x2426},    // letterlike, number forms, arrows, mathematics, technical, control pictures
    {0x2440, 0x244A},
    {0x2460, 0x25FF},    // enclosed alphanumerics, box drawing, blocks, geometric shapes
    {0x2800, 0x28FF},    // braille
    {0x3000, 0x3029},    // CJK punctuation without the tone marks
    {0x3030, 0x303F},
    {0x3041, 0x3096},    // hiragana without the combining sound marks
    {0x309B, 0x30FF},    // katakana
    {0x3400, 0x4DBF},    // CJK ideographs
    {0x4E00, 0x9FFF},
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFF01, 0xFF60},    // full-width forms
    {0xFFE0, 0xFFE6},
    {0xFFFD, 0xFFFD},
    {0x20000, 0x2FFFD},  // CJK ideographs beyond the first plane
    {0x30000, 0x3FFFD},
};

constexpr Range ideographicRanges[] = {
    {0x3041, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x3FFFD},
};

constexpr Range neutralRanges[] = {
    {0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x007E}, {0x00A0, 0x00BF},
    {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2000, 0x2BFF}, {0x3000, 0x3003}, {0x3008, 0x3020},
    {0xFF01, 0xFF0F},
};

template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char32_t c)
{
    const auto* found = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                         [](char32_t value, const Range& range) { return value < range.first; });
    return found != std::begin(ranges) && c <= std::prev(found)->last;
}

}  // namespace

bool isSimple(char32_t c) { return inRanges(simpleRanges, c); }
bool isIdeographic(char32_t c) { return inRanges(ideographicRanges, c); }
bool isNeutral(char32_t c) { return inRanges(neutralRanges, c); }

}  // namespace platform::text
