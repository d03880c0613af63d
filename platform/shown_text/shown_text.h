// What every display shows of a window text, and how any text outside the
// program's control (window texts, DISPLAY, a library's error) appears in a
// window name, a title or a stderr line: one set of rules for all displays.
// Bytes are decoded as UTF-8 where valid, else code page 850; C0 and C1
// control characters become their visible symbols (U+2400.., U+2421,
// U+FFFD for C1), except the line feeds that break a message into lines.
#pragma once

#include "platform/display.h"
#include "platform/shown_text/mnemonic.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A push button's label: the characters to draw (its controls as symbols),
// the index of the one the mnemonic underline goes under, and the mnemonic
// as typed to press it.
using ButtonLabel = MnemonicText;
ButtonLabel buttonLabel(std::string_view bytes);

// A message (static text): its line feeds kept, every other control a symbol.
std::u32string messageText(std::string_view bytes);

// A title or any other one-line text: every control a symbol.
std::u32string lineText(std::string_view bytes);

// The name a window carries for tools (X11 WM_NAME and _NET_WM_NAME, a
// Wayland title): the frame's title, a button's label without its mark, the
// message with its line feeds.
std::u32string windowName(const WindowState& state);

// Outside text for a stderr line, as UTF-8 with every control a symbol.
std::string printableText(std::string_view bytes);

}  // namespace platform
