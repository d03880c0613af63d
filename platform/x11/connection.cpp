#include "platform/x11/connection.h"
#include "platform/shown_text/shown_text.h"
#include "platform/messages/messages.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <iterator>

namespace platform::x11 {
namespace {

// Xlib's default handlers print and exit; a popup must instead end its run
// as a cancel and restore what it changed. Protocol errors (a window the
// server has already dropped, a grab refused) are expected and ignored.
int ignoreProtocolError(::Display*, XErrorEvent*)
{
    return 0;
}

int noteIoError(::Display*)
{
    return 0;
}

// Called in place of exit() when the connection breaks; Xlib then leaves the
// connection marked dead and every later call returns without I/O.
void markConnectionLost(::Display*, void* connection)
{
    static_cast<Connection*>(connection)->markLost();
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const char* displayName)
{
    ::Display* display = XOpenDisplay(displayName);
    if (!display) {
        std::fprintf(stderr, translated("merivox2: cannot open display %s\n"), printableText(displayName).c_str());
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(display));
    XSetErrorHandler(&ignoreProtocolError);
    XSetIOErrorHandler(&noteIoError);
    XSetIOErrorExitHandler(display, &markConnectionLost, connection.get());
    return connection;
}

Connection::Connection(::Display* display) : dpy(display)
{
    screenNumber = DefaultScreen(dpy);
    rootWindow = RootWindow(dpy, screenNumber);

    // All atoms in one round trip.
    char* names[] = {
        const_cast<char*>("UTF8_STRING"),
        const_cast<char*>("WM_PROTOCOLS"),
        const_cast<char*>("WM_DELETE_WINDOW"),
        const_cast<char*>("WM_STATE"),
        const_cast<char*>("_NET_WM_NAME"),
        const_cast<char*>("_NET_WM_PID"),
        const_cast<char*>("_NET_WM_ICON"),
        const_cast<char*>("_NET_WM_WINDOW_TYPE"),
        const_cast<char*>("_NET_WM_WINDOW_TYPE_DIALOG"),
        const_cast<char*>("_NET_WM_STATE"),
        const_cast<char*>("_NET_WM_STATE_ABOVE"),
        const_cast<char*>("_NET_ACTIVE_WINDOW"),
        const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
        const_cast<char*>("_MOTIF_WM_HINTS"),
        const_cast<char*>("_NET_WM_PING"),
        const_cast<char*>("_NET_WM_USER_TIME"),
        const_cast<char*>("_NET_WM_ICON_NAME"),
        const_cast<char*>("WM_CLIENT_LEADER"),
        const_cast<char*>("SM_CLIENT_ID"),
        const_cast<char*>("_NET_STARTUP_INFO_BEGIN"),
        const_cast<char*>("_NET_STARTUP_INFO"),
    };
    Atom values[std::size(names)] = {};
    XInternAtoms(dpy, names, static_cast<int>(std::size(names)), False, values);
    Atom* fields[] = {
        &atomTable.utf8String,      &atomTable.wmProtocols,     &atomTable.wmDeleteWindow,
        &atomTable.wmState,
        &atomTable.netWmName,       &atomTable.netWmPid,        &atomTable.netWmIcon,
        &atomTable.netWmWindowType, &atomTable.netWmWindowTypeDialog,
        &atomTable.netWmState,      &atomTable.netWmStateAbove, &atomTable.netActiveWindow,
        &atomTable.netSupportingWmCheck, &atomTable.motifWmHints, &atomTable.netWmPing,
        &atomTable.netWmUserTime,   &atomTable.netWmIconName,   &atomTable.wmClientLeader,
        &atomTable.smClientId,      &atomTable.netStartupInfoBegin, &atomTable.netStartupInfo,
    };
    static_assert(std::size(names) == std::size(fields));
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = values[i];
}

void Connection::markLost()
{
    if (!connectionLost)
        std::fputs(translated("merivox2: the connection to the X server was lost\n"), stderr);
    connectionLost = true;
}

Connection::~Connection()
{
    // A dead connection is not closed: closing would try to talk to it.
    if (!connectionLost)
        XCloseDisplay(dpy);
}

bool Connection::windowManagerRunning()
{
    if (connectionLost)
        return false;
    // The EWMH check: the root names a window that names itself.
    auto supportingWindow = [this](Window window) -> Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        Window result = 0;
        if (XGetWindowProperty(dpy, window, atomTable.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &remaining, &data) == Success
            && data && type == XA_WINDOW && format == 32 && count == 1)
            result = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return result;
    };
    Window check = supportingWindow(rootWindow);
    return check != 0 && supportingWindow(check) == check;
}

}  // namespace platform::x11
