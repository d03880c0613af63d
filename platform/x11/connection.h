// The connection to the X server: the Display, the atoms we use, and the
// handlers that turn a server gone away into a flag instead of an exit.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace platform::x11 {

struct Atoms {
    Atom utf8String;
    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom wmState;
    Atom netWmName;
    Atom netWmPid;
    Atom netWmIcon;
    Atom netWmWindowType;
    Atom netWmWindowTypeDialog;
    Atom netWmState;
    Atom netWmStateAbove;
    Atom netActiveWindow;
    Atom netSupportingWmCheck;
    Atom motifWmHints;
    Atom netWmPing;
    Atom netWmUserTime;
    Atom netWmIconName;
    Atom wmClientLeader;
    Atom smClientId;
    Atom netStartupInfoBegin;
    Atom netStartupInfo;
};

class Connection {
public:
    // Null when the server does not answer (the reason is on stderr).
    static std::unique_ptr<Connection> open(const char* displayName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ::Display* display() const { return dpy; }
    int screen() const { return screenNumber; }
    Window root() const { return rootWindow; }
    int fd() const { return ConnectionNumber(dpy); }
    const Atoms& atoms() const { return atomTable; }
    int rootHeight() const { return DisplayHeight(dpy, screenNumber); }
    int rootWidth() const { return DisplayWidth(dpy, screenNumber); }

    // True once the server has gone away; nothing may be sent to it after.
    bool lost() const { return connectionLost; }
    // Says so on stderr, once: the popup then ends without an answer.
    void markLost();

    // Whether a window manager that follows the EWMH runs on this screen.
    bool windowManagerRunning();

private:
    explicit Connection(::Display* display);

    ::Display* dpy = nullptr;
    int screenNumber = 0;
    Window rootWindow = 0;
    Atoms atomTable{};
    bool connectionLost = false;
};

}  // namespace platform::x11
