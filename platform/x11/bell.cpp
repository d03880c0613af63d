#include "platform/x11/bell.h"

#include <algorithm>

namespace platform::x11 {

void ringBell(Connection& connection, ULONG frequencyHz, ULONG durationMs)
{
    if (connection.lost())
        return;
    ::Display* display = connection.display();
    XKeyboardState saved{};
    XGetKeyboardControl(display, &saved);

    // The server takes pitch and duration as 16-bit values.
    XKeyboardControl asked{};
    asked.bell_pitch = static_cast<int>(std::min<ULONG>(frequencyHz, 32767));
    asked.bell_duration = static_cast<int>(std::min<ULONG>(durationMs, 32767));
    XChangeKeyboardControl(display, KBBellPitch | KBBellDuration, &asked);
    XBell(display, 0);

    // The server has rung with the values in force when it read the request.
    XKeyboardControl restored{};
    restored.bell_pitch = static_cast<int>(saved.bell_pitch);
    restored.bell_duration = static_cast<int>(saved.bell_duration);
    XChangeKeyboardControl(display, KBBellPitch | KBBellDuration, &restored);
    XFlush(display);
}

}  // namespace platform::x11
