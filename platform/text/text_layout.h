// Laying a text out: paragraphs analysed and shaped, broken into lines,
// each line's runs put into visual order and placed, aligned and underlined.
#pragma once

#include "platform/fonts/engine_font.h"
#include "platform/text/text_engine.h"

#include <string_view>

namespace platform::text {

TextLayout layoutText(EngineFont& font, std::u32string_view text, const LayoutOptions& options);

}  // namespace platform::text
