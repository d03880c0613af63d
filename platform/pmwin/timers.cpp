// Timers: periodic deadlines on the display's clock. The modal loop waits
// for the nearest one and then sends WM_TIMER for those that are due.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"

#include <vector>

namespace platform {
namespace {

std::uint64_t now()
{
    Display* display = currentDisplay();
    return display ? display->nowMs() : 0;
}

}  // namespace

std::optional<std::uint64_t> nearestTimerDeadline()
{
    std::optional<std::uint64_t> nearest;
    for (const Timer& timer : windowLayer().timers)
        if (!nearest || timer.deadlineMs < *nearest)
            nearest = timer.deadlineMs;
    return nearest;
}

int deliverDueTimers()
{
    const std::uint64_t current = now();
    // Collect first: a WM_TIMER handler may start or stop timers.
    std::vector<std::pair<HWND, ULONG>> due;
    for (Timer& timer : windowLayer().timers) {
        if (timer.deadlineMs > current)
            continue;
        due.emplace_back(timer.hwnd, timer.id);
        // Periodic: the next deadline counts from now, so a late wake-up
        // does not make a burst of catch-up messages.
        timer.deadlineMs = current + (timer.intervalMs ? timer.intervalMs : 1);
    }
    for (auto [hwnd, id] : due)
        WinSendMsg(hwnd, WM_TIMER, MPFROMLONG(id), MPVOID);
    return static_cast<int>(due.size());
}

void dropTimersOf(HWND hwnd)
{
    std::erase_if(windowLayer().timers, [hwnd](const Timer& timer) { return timer.hwnd == hwnd; });
}

}  // namespace platform

using namespace platform;

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    if (!isAnchorBlock(hab) || !findWindow(hwnd) || idTimer == 0)
        return 0;
    const std::uint64_t deadline = now() + dtTimeout;
    std::vector<Timer>& timers = windowLayer().timers;
    for (Timer& timer : timers) {
        if (timer.hwnd == hwnd && timer.id == idTimer) {
            timer.intervalMs = dtTimeout;
            timer.deadlineMs = deadline;
            return idTimer;
        }
    }
    timers.push_back({hwnd, idTimer, dtTimeout, deadline});
    return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer)
{
    if (!isAnchorBlock(hab) || !findWindow(hwnd))
        return FALSE;
    const auto removed = std::erase_if(windowLayer().timers, [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == idTimer; });
    return removed ? TRUE : FALSE;
}
