// The keyboard bell at a given pitch and length.
#pragma once

#include "platform/os2def.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

// Rings the bell with this pitch and duration and puts the user's bell
// settings back at once; the caller waits for the duration.
void ringBell(Connection& connection, ULONG frequencyHz, ULONG durationMs);

}  // namespace platform::x11
