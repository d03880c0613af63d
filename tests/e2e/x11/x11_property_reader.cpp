/*
 * Asks the X server about windows, properties and the keyboard grab over a connection of its own,
 * so a test sees what the server holds and not what the tested display believes. Property lookups
 * go through an interned atom, and the top-level search combines the child list with the class
 * name. Xlib's buffers are copied into standard containers and freed before a method returns.
 */
#include "tests/e2e/x11/x11_property_reader.h"

#include <cstdlib>
#include <stdexcept>

namespace x11_test {

Inspector::Inspector() : dpy(XOpenDisplay(nullptr))
{
    if (!dpy)
        throw std::runtime_error("inspector cannot open the display");
}

Inspector::~Inspector()
{
    XCloseDisplay(dpy);
}

Property Inspector::property(Window window, const char* name) const
{
    Property result;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // A property the window lacks still counts as Success, with type None, which is what makes
    // present() false.
    if (XGetWindowProperty(dpy, window, atom(name), 0, 1 << 20, False, AnyPropertyType, &result.type,
                           &result.format, &count, &remaining, &data)
        != Success)
        return Property{};
    if (data) {
        // Xlib delivers format 32 items as an array of long even where long has 64 bits, hence the
        // cast.
        if (result.format == 8)
            result.bytes.assign(data, data + count);
        else if (result.format == 32)
            result.values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return result;
}

std::vector<Window> Inspector::children(Window window) const
{
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(dpy, window, &root, &parent, &list, &count) && list) {
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

std::string Inspector::className(Window window, bool instancePart) const
{
    XClassHint hint{};
    if (!XGetClassHint(dpy, window, &hint))
        return {};
    std::string result = instancePart ? hint.res_name : hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

// Looks only at direct children of the root, so a frame reparented by a window manager would not
// be found.
Window Inspector::topLevel(const char* instance) const
{
    for (Window window : children(DefaultRootWindow(dpy)))
        if (className(window, true) == instance)
            return window;
    return 0;
}

XWindowAttributes Inspector::attributes(Window window) const
{
    XWindowAttributes result{};
    XGetWindowAttributes(dpy, window, &result);
    return result;
}

bool Inspector::canGrabKeyboard() const
{
    const bool grabbed = XGrabKeyboard(dpy, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync,
                                       CurrentTime) == GrabSuccess;
    if (grabbed)
        XUngrabKeyboard(dpy, CurrentTime);
    // Waits until the server has handled the ungrab, so this probe cannot block a grab the caller
    // provokes next.
    XSync(dpy, False);
    return grabbed;
}

}  // namespace x11_test
