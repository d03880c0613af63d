// Curses' keys as the window layer's keys (WM_CHAR's flags, virtual key and
// character), from one table.
#pragma once

#include "platform/display.h"

#include <optional>

namespace platform::tty {

inline constexpr char32_t escapeCharacter = 0x1B;

// status is what wget_wch returned (OK or KEY_CODE_YES), code what it read.
// alt: the key came right behind an Esc. Keys of no meaning here give nullopt.
std::optional<DisplayEvent> keyEvent(int status, char32_t code, bool alt);

}  // namespace platform::tty
