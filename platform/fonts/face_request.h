// What the engine asks a face of, as plain values: a request at its scale,
// and the rendering defaults of the display that draws it. Neither needs
// fontconfig; the font-matching module turns them into its pattern.
#pragma once

#include "platform/fonts/face_values.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::text {

// One face request, its face name already a family (font_pattern.h).
struct FaceRequest {
    std::string family;
    bool bold = false;
    bool italic = false;
    double dpi = 96.0;
    double scale = 1.0;
    double size = 12.0;         // points, or pixels when sizeInPixels
    bool sizeInPixels = false;  // the text-mode faces count pixels of their cell
    char32_t character = 0;     // a fallback face must have it (0: none)
    bool operator==(const FaceRequest&) const = default;
};

// The rendering settings a display gives every face request that does not
// set them after fontconfig's own configuration, before fontconfig's
// defaults (for X11 the user's Xft resources, as Xft gives them to its own
// fonts). Unset: the display gives nothing and fontconfig's default holds.
struct RenderingDefaults {
    std::optional<bool> render;  // the X server has XRender
    std::optional<bool> antialias;
    std::optional<bool> embolden;
    std::optional<bool> hinting;
    std::optional<int> hintStyle;
    std::optional<bool> autohint;
    std::optional<int> rgba;  // subpixel order
    std::optional<int> lcdFilter;
    std::optional<bool> minspace;
    std::optional<int> maxGlyphMemory;
    bool operator==(const RenderingDefaults&) const = default;
};

// The defaults that are set, as values in the order they are given.
std::vector<PatternValue> defaultValues(const RenderingDefaults& defaults);

}  // namespace platform::text
