// Shows one WinMessageBox (the box a fatal error is reported in) on the X11
// display, so that the end-to-end tests can look at it. Exit 0 when it was
// answered with OK, 1 otherwise, 2 when no display could be opened.
#include "platform/display.h"
#include "platform/pmwin.h"
#include "platform/doscalls/resource_table.h"
#include "platform/x11/display.h"
#include "resources/program_resources.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    platform::setProgramResources(resources::programResources());
    platform::setDisplayOpener(&platform::openX11Display);
    const HAB anchor = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(anchor, 0);
    if (!anchor || !queue)
        return 2;
    const ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, argv[1], argv[2], 0, MB_OK);
    WinDestroyMsgQueue(queue);
    WinTerminate(anchor);
    return answer == MBID_OK ? 0 : 1;
}
