// What the text engine and the displays know of a font: its faces, its line
// metrics and the resolution it is drawn at. The fonts behind it (face
// requests, the face cache, fontconfig, FreeType) know nothing of layout;
// this is all that passes between the two.
#pragma once

#include "platform/fonts/face_values.h"

#include <vector>

namespace platform::text {

// The resolution a font is drawn at. Its size in pixels is
// points × dpi / 72 × scale; the text-mode faces, whose size counts the
// pixels of their character cell, are points × scale pixels.
struct FontScale {
    double dpi = 96.0;
    double scale = 1.0;
    bool operator==(const FontScale&) const = default;
};

// One font file at one pixel size as fontconfig matched it. Owned by the
// engine; lives as long as the engine.
class FontFace {
public:
    virtual ~FontFace() = default;
    // The match's values: file, index, pixel size, names and the rendering
    // settings (antialias, hinting, hint style, matrix, embolden).
    virtual const std::vector<PatternValue>& values() const = 0;
    virtual double pixelSize() const = 0;
};

// A font as a request asks for it: the primary face and the fallback faces
// found so far. Owned by the engine; lives as long as the engine.
class Font {
public:
    virtual ~Font() = default;
    // The primary face's line metrics in whole pixels; a line of text is
    // ascent + descent high.
    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    int height() const { return ascent() + descent(); }
    virtual const FontFace& primaryFace() const = 0;
    virtual FontScale scale() const = 0;
};

}  // namespace platform::text
