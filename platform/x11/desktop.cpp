#include "platform/x11/desktop.h"

#include <X11/Xlib-xcb.h>

#include <cstdlib>
#include <vector>

namespace platform::x11 {
namespace {

struct Point {
    int x, y;
};

struct Area {
    int x, y, width, height;
    bool holds(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    long area() const { return long(width) * height; }
};

// X's rectangle (top-left origin) in the platform's (bottom-left origin).
Rect fromTopLeft(const Area& area, int rootHeight)
{
    return Rect{area.x, rootHeight - (area.y + area.height), area.width, area.height};
}

// Monitors may overlap (the server's own monitor of the whole output beside
// ones defined with xrandr --setmonitor): the smallest one that holds the
// pointer is the one the user looks at. The pointer on no monitor (or on
// another screen): the primary one.
Area chosenMonitor(const Area& screen, xcb_randr_get_monitors_reply_t* reply, const std::optional<Point>& pointer)
{
    std::vector<Area> monitors;
    std::optional<Area> primary;
    if (reply)
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
            monitors.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
            if (it.data->primary && !primary)
                primary = monitors.back();
        }
    std::optional<Area> chosen;
    for (const Area& monitor : monitors)
        if (pointer && monitor.holds(*pointer) && monitor.width > 0 && monitor.height > 0
            && (!chosen || monitor.area() < chosen->area()))
            chosen = monitor;
    if (!chosen)
        chosen = primary;
    return chosen && chosen->width > 0 && chosen->height > 0 ? *chosen : screen;
}

}  // namespace

DesktopQuery::DesktopQuery(Connection& opened) : connection(opened)
{
    if (connection.lost())
        return;
    server = XGetXCBConnection(connection.display());
    xcb_prefetch_extension_data(server, &xcb_randr_id);
}

DesktopQuery::~DesktopQuery()
{
    if (!asked || connection.lost())
        return;
    // Replies never taken are dropped as they come.
    xcb_discard_reply(server, pointer.sequence);
    if (withMonitors) {
        xcb_discard_reply(server, version.sequence);
        xcb_discard_reply(server, monitors.sequence);
    }
}

void DesktopQuery::ask()
{
    if (asked || !server || connection.lost())
        return;
    asked = true;
    pointer = xcb_query_pointer(server, static_cast<xcb_window_t>(connection.root()));
    // The extension's answer was asked for when the connection opened.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(server, &xcb_randr_id);
    withMonitors = randr && randr->present;
    if (withMonitors) {
        version = xcb_randr_query_version(server, 1, 5);
        monitors = xcb_randr_get_monitors(server, static_cast<xcb_window_t>(connection.root()), 1);
    }
    xcb_flush(server);
}

Rect DesktopQuery::answer()
{
    const Area screen{0, 0, connection.rootWidth(), connection.rootHeight()};
    ask();
    if (!asked || connection.lost())
        return fromTopLeft(screen, screen.height);
    asked = false;  // every reply taken below
    std::optional<Point> pointerAt;
    if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(server, pointer, nullptr)) {
        if (reply->same_screen)
            pointerAt = Point{reply->root_x, reply->root_y};
        std::free(reply);
    }
    if (!withMonitors)
        return fromTopLeft(screen, screen.height);
    xcb_randr_query_version_reply_t* versionReply = xcb_randr_query_version_reply(server, version, nullptr);
    xcb_randr_get_monitors_reply_t* monitorsReply = xcb_randr_get_monitors_reply(server, monitors, nullptr);
    // Monitors came with RandR 1.5.
    const bool monitorsKnown =
        versionReply
        && (versionReply->major_version > 1 || (versionReply->major_version == 1 && versionReply->minor_version >= 5));
    const Area chosen = chosenMonitor(screen, monitorsKnown ? monitorsReply : nullptr, pointerAt);
    std::free(versionReply);
    std::free(monitorsReply);
    return fromTopLeft(chosen, screen.height);
}

}  // namespace platform::x11
