/*
 * Makes a one-pixel window that is never mapped here to represent the program, and writes the
 * properties that tie top-level windows and a session id to it. The leader has to be made first,
 * because the other two functions take its id.
 */
#include "platform/x11/client_leader.h"
#include "platform/x11/window_properties.h"

#include <X11/Xatom.h>

namespace platform::x11 {

Window createClientLeader(Connection& connection)
{
    XSetWindowAttributes attributes{};
    // InputOnly windows have no depth and are never drawn, so depth and border width must both be
    // 0.
    const Window leader = XCreateWindow(connection.display(), connection.root(), -1, -1, 1, 1, 0, 0, InputOnly,
                                        CopyFromParent, 0, &attributes);
    if (!leader)
        return 0;
    // Xlib reads format-32 property data as an array of C longs, even where a long has 64 bits, so
    // the id is widened first.
    const long self = static_cast<long>(leader);
    XChangeProperty(connection.display(), leader, connection.atoms().wmClientLeader, XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
    // No WM_CLASS: tools that look for the popup by its class find the popup.
    setProcessProperties(connection, leader);
    return leader;
}

void joinClientLeader(Connection& connection, Window window, Window leader)
{
    const long value = static_cast<long>(leader);
    XChangeProperty(connection.display(), window, connection.atoms().wmClientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

void setSessionClientId(Connection& connection, Window leader, std::string_view clientId)
{
    XChangeProperty(connection.display(), leader, connection.atoms().smClientId, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(clientId.data()), static_cast<int>(clientId.size()));
}

}  // namespace platform::x11
