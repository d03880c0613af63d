// What the terminal asks of FriBidi to order right-to-left lines, behind a C
// interface in a module of its own (merivox2-bidi.so), loaded the first time
// a message holds a right-to-left character. The graphical displays take the
// same levels from the shaper (complex_shaper.h).
#pragma once

#include <cstdint>

extern "C" {

struct MxBidi {
    // The embedding level of each character of a paragraph, as the shaper
    // gives it: returns its level (0 or 1), -1 on failure.
    int (*paragraphLevels)(const std::uint32_t* text, std::uint32_t length, std::int8_t* levels);
    // The character drawn in its place in right-to-left text: the mirror
    // image of a bracket or other mirrored character, else itself.
    std::uint32_t (*mirrored)(std::uint32_t c);
};

// The module's one entry point.
const MxBidi* merivox2_bidi(void);
}

namespace platform::text {

// The module, loaded on first use; null when it cannot be loaded (said once
// on stderr): lines are then shown in logical order.
const MxBidi* bidiModule();

}  // namespace platform::text
