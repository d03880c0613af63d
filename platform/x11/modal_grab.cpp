#include "platform/x11/modal_grab.h"
#include "platform/messages/messages.h"

#include <cstdio>

namespace platform::x11 {

void ModalGrab::want(Window window)
{
    target = window;
    giveUpAt.reset();
    retryAt.reset();
    refusalTold = false;
}

std::optional<std::uint64_t> ModalGrab::attempt(Connection& connection, std::uint64_t nowMs)
{
    retryAt.reset();
    if (target == 0 || held() || connection.lost())
        return std::nullopt;
    ::Display* display = connection.display();
    if (!keyboardHeld)
        keyboardHeld = XGrabKeyboard(display, target, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!pointerHeld)
        pointerHeld = XGrabPointer(display, target, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime)
                      == GrabSuccess;
    if (held())
        return std::nullopt;
    if (!giveUpAt)
        giveUpAt = nowMs + retryForMs;
    if (nowMs >= *giveUpAt) {
        // Left an ordinary modal dialog.
        if (!refusalTold)
            std::fputs(keyboardHeld  ? translated("merivox2: another program holds the pointer; the system-modal "
                                                  "popup goes on without it\n")
                       : pointerHeld ? translated("merivox2: another program holds the keyboard; the system-modal "
                                                  "popup goes on without it\n")
                                     : translated("merivox2: another program holds the keyboard and pointer; the "
                                                  "system-modal popup goes on without it\n"),
                       stderr);
        refusalTold = true;
        return std::nullopt;
    }
    retryAt = nowMs + retryEveryMs;
    return retryAt;
}

void ModalGrab::lostWithWindow()
{
    keyboardHeld = pointerHeld = false;
    giveUpAt.reset();
    retryAt.reset();
}

std::optional<std::uint64_t> ModalGrab::regain(Connection& connection, std::uint64_t nowMs)
{
    // Taking a grab this client already holds only confirms it, so doing it
    // whether or not X dropped it meanwhile is safe.
    lostWithWindow();
    return attempt(connection, nowMs);
}

void ModalGrab::release(Connection& connection)
{
    if (!connection.lost()) {
        if (keyboardHeld)
            XUngrabKeyboard(connection.display(), CurrentTime);
        if (pointerHeld)
            XUngrabPointer(connection.display(), CurrentTime);
        if (keyboardHeld || pointerHeld)
            XFlush(connection.display());
    }
    keyboardHeld = pointerHeld = false;
    target = 0;
    giveUpAt.reset();
    retryAt.reset();
    refusalTold = false;
}

}  // namespace platform::x11
