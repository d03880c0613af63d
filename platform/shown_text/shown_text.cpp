// One set of rules for what displays show and name.
#include "platform/shown_text/shown_text.h"
#include "platform/shown_text/mnemonic.h"
#include "platform/shown_text/text_decoding.h"
#include "platform/shown_text/visible_controls.h"

namespace platform {

ButtonLabel buttonLabel(std::string_view bytes)
{
    // The mark is read from the decoded text as typed, so the mnemonic is
    // the character a key press gives; making controls visible keeps every
    // character's place, so the underline's index holds for the symbols too.
    ButtonLabel label = parseMnemonic(decodeText(bytes));
    label.text = makeControlsVisible(label.text, false);
    return label;
}

std::u32string messageText(std::string_view bytes)
{
    return makeControlsVisible(decodeText(bytes), true);
}

std::u32string lineText(std::string_view bytes)
{
    return makeControlsVisible(decodeText(bytes), false);
}

std::u32string windowName(const WindowState& state)
{
    switch (state.kind) {
    case WindowKind::pushButton:
        return buttonLabel(state.text).text;
    case WindowKind::staticText:
        return messageText(state.text);
    case WindowKind::frame:
        break;
    }
    return lineText(state.text);
}

std::string printableText(std::string_view bytes)
{
    return toUtf8(lineText(bytes));
}

}  // namespace platform
