// The metrics dialog units are measured in, the same on every graphical
// display.
#pragma once

#include "platform/display.h"
#include "platform/text/text_engine.h"

namespace platform::text {

// A font's average character width (over the Latin letters) and its line
// height in pixels. Without a font, 8 × 16: that only sizes the windows that
// the display then refuses to create.
FontMetrics averageCharacterMetrics(TextEngine* engine, Font* font);

}  // namespace platform::text
