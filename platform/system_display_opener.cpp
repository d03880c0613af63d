// The system's choice of display: X11 when DISPLAY names a server that
// answers, else the controlling terminal, else none.
#include "platform/display.h"
#include "platform/system_display_opener.h"

#include <cstdio>

#if MERIVOX_HAVE_X11
#include "platform/x11/x11_display.h"
#endif
#if MERIVOX_HAVE_TTY
#include "platform/tty/tty_display.h"
#endif

namespace platform {
namespace {

std::unique_ptr<Display> openSystemDisplay()
{
#if MERIVOX_HAVE_X11
    if (auto display = openX11Display())
        return display;
#endif
#if MERIVOX_HAVE_TTY
    if (auto display = openTerminalDisplay())
        return display;
#endif
    std::fputs("merivox2: no display and no terminal to show the popup on\n", stderr);
    return nullptr;
}

}  // namespace

void useSystemDisplays()
{
    setDisplayOpener(&openSystemDisplay);
}

}  // namespace platform
