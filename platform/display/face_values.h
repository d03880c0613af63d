// A matched face's pattern as plain values: every object fontconfig put
// into it that a face is opened and drawn from (file, index, sizes, names,
// the rendering settings), in fontconfig's order. Character sets, language
// sets, ranges and FreeType faces are left out: the engine asks FreeType
// which characters a face has. Faces are always opened from patterns made
// of these values, so a face read back from the face cache and one fontconfig
// has just matched are the same pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
typedef struct _FcPattern FcPattern;
}

namespace platform::text {

struct PatternValue {
    enum class Type : std::uint8_t { boolean, integer, real, text, matrix };

    std::string object;          // fontconfig's object name ("file", "pixelsize", ...)
    Type type = Type::integer;
    std::int64_t integer = 0;    // integer and boolean (0 or 1)
    double reals[4] = {};        // real: reals[0]; matrix: xx, xy, yx, yy
    std::string text;
    bool operator==(const PatternValue&) const = default;
};

std::vector<PatternValue> patternValues(const FcPattern* pattern);

// A new pattern holding the values; null when fontconfig cannot make it.
FcPattern* patternFromValues(const std::vector<PatternValue>& values);

}  // namespace platform::text
