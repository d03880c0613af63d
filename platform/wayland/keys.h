// XKB key strokes as the window layer's keys (WM_CHAR's flags, virtual key
// and character): one table.
#pragma once

#include "platform/display.h"
#include "platform/wayland/keymap.h"

#include <optional>

namespace platform::wayland {

// Nothing for keys a popup does not answer.
std::optional<DisplayEvent> keyEvent(const KeyStroke& stroke);

// The key as assistive technology hears it.
DisplayEvent::KeyStroke strokeOf(const KeyStroke& stroke);

}  // namespace platform::wayland
