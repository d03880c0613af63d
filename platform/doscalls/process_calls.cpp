// DosSleep, DosBeep and DosExit. Time and sound belong to the display in use,
// so that a scripted display runs them on its own clock; with no display the
// system's clock is used and a beep is only its duration of silence.
#include "platform/display.h"
#include "platform/display/clock.h"
#include "platform/doscalls.h"

#include <cstdio>
#include <cstdlib>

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
    if (platform::Display* display = platform::currentDisplay())
        display->beep(frequency, duration);
    else
        platform::sleepOnSystemClock(duration);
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
