/*
 * Splits a control's text into lines and cuts them to the room there is. controlLines makes the
 * lines, and fittedLines drops those that do not fit the height and passes the rest through
 * elided, which shortens them to the width. Widths come from the caller's measure function, so the
 * results agree with whatever draws with the same one.
 */
#include "platform/display/control_lines.h"

#include "platform/display/shown_text.h"
#include "platform/display/text_shaping.h"

#include <algorithm>

namespace platform {

std::vector<std::u32string> controlLines(const WindowState& control, long width, const MeasureRun& measure)
{
    const std::u32string text = messageText(control.text);
    if (control.style & DT_WORDBREAK)
        return wrapText(text, width, measure);
    std::vector<std::u32string> lines;
    std::u32string_view rest(text);
    // Empty lines are kept: "a\n" gives "a" and "", and an empty text gives one empty line.
    for (;;) {
        auto feed = rest.find(U'\n');
        lines.emplace_back(rest.substr(0, feed));
        if (feed == std::u32string_view::npos)
            break;
        rest.remove_prefix(feed + 1);
    }
    return lines;
}

std::u32string elided(std::u32string_view text, long width, const MeasureRun& measure, bool continues)
{
    if (!continues && measure(text) <= width)
        return std::u32string(text);
    static constexpr std::u32string_view ellipsis = U"…";
    const long room = width - measure(ellipsis);
    // The longest beginning that fits, by halving: measuring grows with the length.
    std::size_t fits = 0, tooLong = text.size() + 1;
    // Beginnings of fits characters fit, those of tooLong do not. With 10 pixels a character, room
    // 35 and 8 characters, the middles 4, 2 and 3 are tried and 3 are kept.
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        if (measure(text.substr(0, middle)) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    std::u32string_view kept = text.substr(0, fits);
    while (!kept.empty() && kept.back() == U' ')
        kept.remove_suffix(1);
    return std::u32string(kept) + std::u32string(ellipsis);
}

std::vector<std::u32string> fittedLines(std::vector<std::u32string> lines, long width, long height, long lineHeight,
                                        const MeasureRun& measure)
{
    // A height of 50 with lines of 20 gives 2 lines. The inner maximum prevents a division by
    // zero.
    const std::size_t fitting = static_cast<std::size_t>(std::max(1L, height / std::max(1L, lineHeight)));
    const bool cut = lines.size() > fitting;
    if (cut)
        lines.resize(fitting);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = elided(lines[i], width, measure, cut && i + 1 == lines.size());
    return lines;
}

}  // namespace platform
