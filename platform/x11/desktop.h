// The rectangle that stands for the desktop: the monitor under the pointer.
// Asked of the server without waiting, while the display does other work:
// whether it has RandR as the connection opens, then the pointer and the
// monitors; the answers are taken when the first window is placed. (Through
// XCB: Xlib would wait for each of the six replies in turn.)
#pragma once

#include "platform/display.h"
#include "platform/x11/connection.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <optional>

namespace platform::x11 {

class DesktopQuery {
public:
    // Asks whether the server has RandR.
    explicit DesktopQuery(Connection& connection);
    ~DesktopQuery();
    DesktopQuery(const DesktopQuery&) = delete;
    DesktopQuery& operator=(const DesktopQuery&) = delete;

    // Asks for the pointer and the monitors (once; the answer asks itself
    // when this was not called).
    void ask();
    // In the root window's coordinates turned upside down (origin lower
    // left): the smallest monitor that holds the pointer, else the primary
    // one, else the screen. Waits for what has not come yet.
    Rect answer();

private:
    Connection& connection;
    xcb_connection_t* server = nullptr;
    bool asked = false;
    bool withMonitors = false;
    xcb_query_pointer_cookie_t pointer{};
    xcb_randr_query_version_cookie_t version{};
    xcb_randr_get_monitors_cookie_t monitors{};
};

}  // namespace platform::x11
