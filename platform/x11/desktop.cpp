#include "platform/x11/desktop.h"

#include <X11/extensions/Xrandr.h>

namespace platform::x11 {
namespace {

struct Area {
    int x, y, width, height;
    bool holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    long area() const { return long(width) * height; }
};

// X's rectangle (top-left origin) in the platform's (bottom-left origin).
Rect fromTopLeft(const Area& area, int rootHeight)
{
    return Rect{area.x, rootHeight - (area.y + area.height), area.width, area.height};
}

}  // namespace

Rect desktopRectangle(Connection& connection)
{
    ::Display* display = connection.display();
    const Area screen{0, 0, connection.rootWidth(), connection.rootHeight()};
    if (connection.lost())
        return fromTopLeft(screen, screen.height);

    Window rootReturn = 0, child = 0;
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    const bool pointerKnown = XQueryPointer(display, connection.root(), &rootReturn, &child, &pointerX, &pointerY,
                                            &windowX, &windowY, &mask);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor)
        || (major == 1 && minor < 5))
        return fromTopLeft(screen, screen.height);

    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, connection.root(), True, &count);
    Area chosen = screen;
    bool found = false;
    // Monitors may overlap (the server's own monitor of the whole output
    // beside ones defined with xrandr --setmonitor): the smallest one that
    // holds the pointer is the one the user looks at.
    for (int i = 0; monitors && pointerKnown && i < count; ++i) {
        const Area monitor{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        if (!monitor.holds(pointerX, pointerY) || monitor.width <= 0 || monitor.height <= 0)
            continue;
        if (!found || monitor.area() < chosen.area()) {
            chosen = monitor;
            found = true;
        }
    }
    // The pointer on no monitor (or on another screen): the primary one.
    for (int i = 0; monitors && i < count && !found; ++i) {
        if (monitors[i].primary) {
            chosen = Area{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
            found = true;
        }
    }
    if (monitors)
        XRRFreeMonitors(monitors);
    if (chosen.width <= 0 || chosen.height <= 0)
        chosen = screen;
    return fromTopLeft(chosen, screen.height);
}

}  // namespace platform::x11
