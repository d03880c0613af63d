// What the engine asks of fontconfig, behind a C interface so that it lives
// in a module of its own (merivox2-fontconfig.so) that the engine loads only
// when the face cache cannot answer: a popup whose faces are all in the
// cache never maps fontconfig (nor the XML parser it brings).
#pragma once

#include <cstdint>

extern "C" {

// One value of a pattern; type as platform::text::PatternValue::Type
// (0 boolean, 1 integer, 2 real, 3 text, 4 matrix).
struct MxFaceValue {
    const char* object;
    int type;
    std::int64_t integer;  // integer and boolean (0 or 1)
    double reals[4];       // real: reals[0]; matrix: xx, xy, yx, yy
    const char* text;
};

struct MxFaceQuery {
    const char* family;
    int bold;
    int italic;
    double dpi;
    double scale;
    double size;       // points, or pixels when sizeInPixels
    int sizeInPixels;
    std::uint32_t character;  // the face must have it; 0: any face
    // The display's rendering defaults, each given where the pattern lacks
    // it after the configuration's substitutions and before fontconfig's
    // defaults.
    const MxFaceValue* defaults;
    std::uint32_t defaultCount;
};

struct MxFontMatcher {
    // Makes the system's and the user's configuration fontconfig's current
    // one, once per process; 0 when fontconfig cannot be used at all.
    int (*load)(void);
    // Matches a query against the current configuration: 1 and each value of
    // the matched pattern through addValue (in the pattern's order), and the
    // pixel size the query asked for in *askedPixels; 0 when no face matches.
    int (*match)(const MxFaceQuery* query, void* context, void (*addValue)(void* context, const MxFaceValue* value),
                 double* askedPixels);
    // Every path the current configuration's answers depend on: its files
    // (configurationFile 1) and folders, its font folders, and the files of
    // fontconfig and of this module themselves (a new version may answer
    // otherwise).
    void (*dependencies)(void* context, void (*addPath)(void* context, const char* path, int configurationFile));
};

// The module's one entry point.
const MxFontMatcher* merivox2_font_matcher(void);
}

namespace platform::text {

// The matcher, loaded on first use; null when it cannot be loaded (said once
// on stderr): then no face can be had that the face cache does not hold.
const MxFontMatcher* fontMatcher();

}  // namespace platform::text
