/*
 * Turns a control's state into layout options and hands its decoded text to the engine. Static
 * text takes wrapping, alignment and an optional line limit from its style and height; a button
 * label is always centred.
 */
#include "platform/text/control_text.h"
#include "platform/shown_text/shown_text.h"

#include <algorithm>

namespace platform::text {

TextLayout layoutStaticText(TextEngine& engine, Font& font, const WindowState& state, int width,
                            std::optional<int> height)
{
    LayoutOptions options;
    options.width = width;
    options.wordBreak = (state.style & DT_WORDBREAK) != 0;
    if (height) {
        // Whole lines only: height 50 with a 16-pixel font gives 3. The inner max prevents
        // division by zero.
        options.maxLines = static_cast<std::size_t>(std::max(1, *height / std::max(1, font.height())));
        options.ellipsis = true;
    }
    if (state.style & DT_RIGHT)
        options.alignment = Alignment::right;
    else if (state.style & DT_CENTER)
        options.alignment = Alignment::centre;
    return engine.layout(font, messageText(state.text), options);
}

TextLayout layoutButtonLabel(TextEngine& engine, Font& font, const WindowState& state, int width)
{
    const ButtonLabel label = buttonLabel(state.text);
    LayoutOptions options;
    options.width = width;
    options.alignment = Alignment::centre;
    options.ellipsis = true;
    options.underlined = label.underlined;
    return engine.layout(font, label.text, options);
}

}  // namespace platform::text
