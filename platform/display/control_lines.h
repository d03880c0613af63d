// How much room a control's text takes on a graphical display, and how it is
// cut when it has less. Measuring and drawing meet here: a display tells the
// window layer a text's height (Display::textHeight) from the very lines its
// painter draws, with the same measure of a run's width in pixels.
#pragma once

#include "platform/display.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using MeasureRun = std::function<long(std::u32string_view)>;

// The lines of a static text drawn width pixels wide: word-wrapped when its
// style asks for it, else broken at line feeds only. Control characters are
// their visible symbols.
std::vector<std::u32string> controlLines(const WindowState& control, long width, const MeasureRun& measure);

// text whole when it fits into width, else its longest beginning that fits
// with "…" after it (the "…" alone when nothing more fits). A text that
// continues beyond what is shown (lines dropped after it) always ends in "…".
std::u32string elided(std::u32string_view text, long width, const MeasureRun& measure, bool continues = false);

// The lines that fit a control height pixels high, lineHeight each: whole
// lines only (at least one), every one cut to width, the last one shown
// ending in "…" when some did not fit.
std::vector<std::u32string> fittedLines(std::vector<std::u32string> lines, long width, long height, long lineHeight,
                                        const MeasureRun& measure);

}  // namespace platform
