// What a display without line breaking of its own reports of a message's lines.
#include "platform/display.h"
#include "platform/shown_text/shown_text.h"

namespace platform {

std::vector<std::size_t> Display::textLineStarts(const WindowState& control)
{
    const std::u32string text = messageText(control.text);
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == U'\n')
            starts.push_back(i + 1);
    return starts;
}

}  // namespace platform
