// Another X client, for the fault tests, on the display in DISPLAY.
//   x_probe grab     tries to grab the keyboard and the pointer as any client
//                    would, and lets go at once. Exit 0: both grabs succeeded;
//                    1: the keyboard is held by someone else; 2: the pointer is.
//   x_probe managed  maps windows until a window manager reparents one (at
//                    most about ten seconds). Exit 0: managed; 1: not.
// Exit 3: no display; 4: unknown mode.
#include <X11/Xlib.h>

#include <poll.h>

#include <cstring>

namespace {

int tryGrabs(Display* display)
{
    const Window root = DefaultRootWindow(display);
    int result = 0;
    if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        result = 1;
    else if (XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                          CurrentTime) != GrabSuccess)
        result = 2;
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    return result;
}

// A window mapped while the window manager is still starting may be passed
// over for good, so each probe window gets half a second, then a fresh one.
bool probeIsManaged(Display* display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    bool managed = false;
    for (int waited = 0; waited < 5 && !managed;) {
        while (XPending(display) > 0 && !managed) {
            XEvent event;
            XNextEvent(display, &event);
            managed = event.type == ReparentNotify && event.xreparent.parent != DefaultRootWindow(display);
        }
        if (!managed && poll(&connection, 1, 100) == 0) ++waited;
    }
    XDestroyWindow(display, window);
    XSync(display, True);
    return managed;
}

int waitUntilManaged(Display* display)
{
    for (int attempt = 0; attempt < 20; ++attempt)
        if (probeIsManaged(display)) return 0;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 4;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 3;
    int result = 4;
    if (std::strcmp(argv[1], "grab") == 0)
        result = tryGrabs(display);
    else if (std::strcmp(argv[1], "managed") == 0)
        result = waitUntilManaged(display);
    XCloseDisplay(display);
    return result;
}
