// The keys a popup answers besides characters, by keysym: X11 and XKB give
// keys the same numbers, so both graphical displays read them from one table.
#pragma once

#include "platform/display.h"

#include <cstdint>
#include <optional>

namespace platform {

// Tab, back-tab, the arrows, Enter, Space and Esc (keypad forms too) as the
// window layer's key, with the shift-state flags given (KC_SHIFT, KC_CTRL,
// KC_ALT); nothing for any other keysym. Shift+Tab is the back-tab key, and
// the back-tab key is always shifted.
std::optional<DisplayEvent> namedKeyEvent(std::uint32_t keysym, USHORT shiftFlags);

}  // namespace platform
