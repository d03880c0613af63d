// Keys offered to assistive technology before the popup handles them: a
// screen reader's commands (KP_Enter for "where am I", its own modifier)
// must reach it and not press a button. The registry's device event
// controller asks every keystroke listener and says whether one consumed
// the key.
#pragma once

#include "platform/a11y/bus_connection.h"
#include "platform/display.h"

namespace platform::a11y {

// How long a key waits for the listeners' verdict: a listener that hangs
// must not hang the popup, which then handles the key itself.
inline constexpr int keyVerdictTimeoutMs = 100;

// Whether a listener consumed the key; false when none did, when the bus
// or the registry does not answer within the bound, or on any failure.
bool keyConsumed(BusConnection& bus, const DisplayEvent::KeyStroke& stroke);

}  // namespace platform::a11y
