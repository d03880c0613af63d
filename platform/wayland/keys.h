// Keys as the popup understands them: one table from XKB symbols.
#pragma once

#include "platform/display.h"
#include "platform/wayland/keymap.h"

#include <optional>

namespace platform::wayland {

// The event a stroke gives, or none for keys the popup does not use.
std::optional<DisplayEvent> keyEvent(const KeyStroke& stroke);

}  // namespace platform::wayland
