// A second X client that looks at our windows the way other tools do.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace x11_test {

struct Property {
    Atom type = 0;
    int format = 0;
    std::vector<unsigned char> bytes;  // format 8
    std::vector<long> values;          // format 32
    bool present() const { return type != 0; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

class Inspector {
public:
    Inspector();
    ~Inspector();
    ::Display* display() const { return dpy; }
    Atom atom(const char* name) const { return XInternAtom(dpy, name, False); }

    Property property(Window window, const char* name) const;
    std::vector<Window> children(Window window) const;
    // The top-level window whose WM_CLASS instance is instance, or 0.
    Window topLevel(const char* instance) const;
    std::string className(Window window, bool instancePart) const;
    XWindowAttributes attributes(Window window) const;
    // Whether this client can take the keyboard now (and lets it go again).
    bool canGrabKeyboard() const;

private:
    ::Display* dpy = nullptr;
};

}  // namespace x11_test
