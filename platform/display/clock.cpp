/*
 * Reads the monotonic clock in milliseconds and sleeps for a given time, resuming after signals.
 */
#include "platform/display/clock.h"

#include <cerrno>

namespace platform {

std::uint64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

timespec durationOf(std::uint64_t milliseconds)
{
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    // Only the remainder goes here, keeping it below one second as nanosleep requires: 1500 ms
    // becomes 1 s and 500000000 ns.
    duration.tv_nsec = static_cast<long>((milliseconds % 1000u) * 1000000u);
    return duration;
}

void sleepOnSystemClock(ULONG milliseconds)
{
    timespec left = durationOf(milliseconds);
    // An interrupted nanosleep stores the unslept time in left, so the next round waits only for
    // the rest.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

}  // namespace platform
