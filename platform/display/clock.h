// The system's monotonic clock in milliseconds, and waiting on it: the clock
// the displays run timers on, and the sleep used when no display is open.
#pragma once

#include "platform/os2def.h"

#include <cstdint>
#include <ctime>

namespace platform {

std::uint64_t monotonicMs();
// A duration as poll and nanosleep take it.
timespec durationOf(std::uint64_t milliseconds);
// Sleeps the whole duration, also when signals interrupt it.
void sleepOnSystemClock(ULONG milliseconds);

}  // namespace platform
