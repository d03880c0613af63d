// The layouts of the controls' texts, the same in every graphical display:
// each display draws what these return, at its own scale.
#pragma once

#include "platform/display.h"
#include "platform/text/text_engine.h"

#include <optional>

namespace platform::text {

// A static text (the message) in a control width pixels wide: broken at
// words with DT_WORDBREAK, else only at line feeds; each line aligned by
// DT_CENTER or DT_RIGHT, else left. Without a height, all of it (its height
// is what the control needs to show it whole); with one, the whole lines
// that fit (one at least), each cut to width with "…", the last one shown
// ending in "…" when some did not fit.
TextLayout layoutStaticText(TextEngine& engine, Font& font, const WindowState& state, int width,
                            std::optional<int> height = std::nullopt);

// A push button's label on one line, centred in width pixels, its mnemonic
// underlined; a label wider than width ends in "…".
TextLayout layoutButtonLabel(TextEngine& engine, Font& font, const WindowState& state, int width);

}  // namespace platform::text
