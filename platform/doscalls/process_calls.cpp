// DosSleep, DosBeep and DosExit. Time and sound belong to the display in use,
// so that a scripted display runs them on its own clock; with no display the
// system's clock is used and a beep rings the controlling terminal's bell,
// when the process has one (a fatal error at start is heard).
#include "platform/display.h"
#include "platform/display/clock.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

void ringTerminalBell()
{
    const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return;
    const char bell = '\a';
    while (::write(terminal, &bell, 1) < 0 && errno == EINTR) {
    }
    ::close(terminal);
}

}  // namespace

APIRET DosSleep(ULONG msec)
{
    if (platform::Display* display = platform::currentDisplay())
        display->sleepMs(msec);
    else
        platform::sleepOnSystemClock(msec);
    return NO_ERROR;
}

APIRET DosBeep(ULONG frequency, ULONG duration)
{
    // The audible range the call has always accepted.
    if (frequency < 0x25 || frequency > 0x7FFF)
        return ERROR_INVALID_PARAMETER;
    if (platform::Display* display = platform::currentDisplay()) {
        display->beep(frequency, duration);
    } else {
        ringTerminalBell();
        platform::sleepOnSystemClock(duration);
    }
    return NO_ERROR;
}

void DosExit(ULONG action, ULONG result)
{
    // The process has one thread, so ending it (EXIT_THREAD) ends the process too.
    (void)action;
    std::fflush(nullptr);
    platform::closeCurrentDisplay();
    std::exit(static_cast<int>(result & 0xFF));
}
