// Drawing what changed, waiting on the connection, and input as DisplayEvents.
#include "platform/display/enter_button.h"
#include "platform/display/wait_polling.h"
#include "platform/x11/display.h"
#include "platform/x11/keys.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <vector>

namespace platform::x11 {

// --- drawing ------------------------------------------------------------------

void X11Display::repaint(WindowRecord& record)
{
    record.dirty = false;
    if (record.state.parent == HWND_DESKTOP || !record.xwindow)
        return;  // the frame is its background colour; the window manager draws the rest
    text::Font* font = fontFor(record.state.font);
    if (!font)
        return;
    ::Display* display = connection->display();
    const int width = std::max<LONG>(record.state.rect.cx, 1);
    const int height = std::max<LONG>(record.state.rect.cy, 1);
    const bool fresh = !record.buffer || record.bufferWidth != width || record.bufferHeight != height;
    GlyphSets* glyphs = text()->glyphSets();
    if (fresh) {
        releaseBuffer(record);
        record.buffer = XCreatePixmap(display, record.xwindow, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height),
                                      static_cast<unsigned>(DefaultDepth(display, connection->screen())));
        if (glyphs)
            record.picture = XRenderCreatePicture(display, record.buffer, glyphs->windowFormat(), 0, nullptr);
        record.bufferWidth = width;
        record.bufferHeight = height;
    }
    const auto paint = [&](Canvas& canvas) {
        if (record.state.kind == WindowKind::pushButton)
            paintPushButton(canvas, palette, *text(), *font, record.state, record.enterPresses, width, height);
        else
            paintStaticText(canvas, palette, *text(), *font, record.state, width, height);
    };
    if (glyphs && record.picture) {
        RenderCanvas canvas(display, record.picture, *glyphs);
        paint(canvas);
    } else {
        // Without RENDER: painted in memory, as the engine renders off-screen.
        MemoryCanvas canvas(width, height);
        paint(canvas);
        if (!canvas.put(display, record.buffer, DefaultVisual(display, connection->screen()),
                        DefaultDepth(display, connection->screen()))) {
            releaseBuffer(record);  // shows its background until it is drawn again
            return;
        }
    }
    // The finished picture becomes the window's background in one step: no
    // flicker, and the server repaints exposures without asking us.
    if (fresh)
        XSetWindowBackgroundPixmap(display, record.xwindow, record.buffer);
    XClearWindow(display, record.xwindow);
}

void X11Display::markEnterButtons()
{
    std::map<HWND, std::vector<const WindowState*>> controlsByFrame;
    for (const auto& [handle, record] : windows)
        if (record.state.parent != HWND_DESKTOP)
            controlsByFrame[record.state.parent].push_back(&record.state);
    for (auto& [frame, controls] : controlsByFrame) {
        const HWND enterButton = buttonEnterPresses(controls);
        for (const WindowState* control : controls) {
            WindowRecord& record = *find(control->handle);
            const bool presses = control->handle == enterButton;
            if (record.enterPresses != presses) {
                record.enterPresses = presses;
                record.dirty = true;
            }
        }
    }
}

void X11Display::repaintDirty()
{
    markEnterButtons();
    for (auto& [handle, record] : windows) {
        if (!record.dirty || connection->lost())
            continue;
        // A hidden control is drawn when it is shown.
        if (!record.state.visible && record.state.parent != HWND_DESKTOP)
            continue;
        repaint(record);
    }
}

// --- events -------------------------------------------------------------------

namespace {

// Whether a focus event moves the focus into or out of the frame's own
// windows. A grab starting or ending (the system-modal grab among them)
// leaves the focus where it is; a move between the frame and a window inside
// it, and the focus following the pointer, are no change of the active window.
bool changesFocusWindow(const XFocusChangeEvent& event)
{
    if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed)
        return false;
    return event.detail == NotifyAncestor || event.detail == NotifyVirtual || event.detail == NotifyNonlinear
           || event.detail == NotifyNonlinearVirtual;
}

// The keysym of the key's group and level, without XLookupString's locale
// tables: the character comes from the keysym itself.
KeySym keysymOf(const XKeyEvent& event)
{
    KeySym keysym = NoSymbol;
    unsigned int consumed = 0;
    XkbLookupKeySym(event.display, static_cast<KeyCode>(event.keycode), event.state, &consumed, &keysym);
    return keysym;
}

// The key as assistive technology hears it.
DisplayEvent::KeyStroke strokeOf(const XKeyEvent& event, KeySym keysym)
{
    return DisplayEvent::KeyStroke{static_cast<std::uint32_t>(keysym), event.keycode, event.state,
                                   static_cast<std::uint32_t>(event.time), event.type == KeyRelease};
}

}  // namespace

// A system-modal frame that holds its grab has the keyboard wherever the
// focus is: the user has not left it.
std::optional<DisplayEvent> X11Display::takeFocusChange()
{
    for (auto& [handle, record] : windows) {
        if (record.state.parent != HWND_DESKTOP)
            continue;
        const bool active = record.holdsFocus || (handle == modalWindow && modalGrab.held());
        if (active == record.focusReported)
            continue;
        record.focusReported = active;
        return DisplayEvent::ofWindow(active ? DisplayEvent::Kind::activated : DisplayEvent::Kind::deactivated,
                                      handle);
    }
    return std::nullopt;
}

// Which of our windows lies under a point given relative to one of them.
HWND X11Display::windowAt(WindowRecord& eventWindow, int x, int y)
{
    WindowRecord* frame = frameOf(eventWindow);
    if (!frame)
        return NULLHANDLE;
    const int frameHeight = frame->state.rect.cy;
    if (&eventWindow != frame) {
        const Rect& rect = eventWindow.state.rect;
        x += rect.x;
        y += frameHeight - (rect.y + rect.cy);
    }
    if (x < 0 || y < 0 || x >= frame->state.rect.cx || y >= frameHeight)
        return NULLHANDLE;
    for (auto& [handle, child] : windows) {
        if (child.state.parent != frame->state.handle || !child.state.visible)
            continue;
        const Rect& rect = child.state.rect;
        const int top = frameHeight - (rect.y + rect.cy);
        if (x >= rect.x && x < rect.x + rect.cx && y >= top && y < top + rect.cy)
            return handle;
    }
    return frame->state.handle;
}

std::optional<DisplayEvent> X11Display::translate(XEvent& event)
{
    auto handle = handles.find(event.xany.window);
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return std::nullopt;
    }
    if (event.type == PropertyNotify && event.xproperty.window == connection->root()) {
        lastServerTime = event.xproperty.time;
        if (event.xproperty.atom == connection->atoms().netActiveWindow)
            keepModalInFront();
        return std::nullopt;
    }
    if (event.type == KeymapNotify) {
        // Names no window; only our frames ask for it, right after their FocusIn.
        heldKeys.takeSnapshot(event.xkeymap);
        return std::nullopt;
    }
    if (handle == handles.end())
        return std::nullopt;
    WindowRecord* record = find(handle->second);
    if (!record)
        return std::nullopt;

    switch (event.type) {
    case MapNotify:
        whenMapped(*record);
        return std::nullopt;
    case UnmapNotify:
        whenUnmapped(*record);
        return std::nullopt;
    case VisibilityNotify:
        whenViewable(*record);
        return std::nullopt;
    case PropertyNotify:
        lastServerTime = event.xproperty.time;
        if (event.xproperty.atom == connection->atoms().wmState)
            reappearIfMinimised(*record);
        return std::nullopt;
    case DestroyNotify:
        if (record->state.parent != HWND_DESKTOP)
            return std::nullopt;
        forgetDestroyed(*record);
        return DisplayEvent::ofWindow(DisplayEvent::Kind::destroyed, record->state.handle);
    case FocusIn:
        // Keys already down were pressed for another window: the KeymapNotify
        // that follows says which.
        // A grab refused while another client held one may succeed now.
        if (modalWindow == record->state.handle && !modalGrab.held())
            modalGrab.attempt(*connection, nowMs());
        if (record->state.parent == HWND_DESKTOP && changesFocusWindow(event.xfocus))
            record->holdsFocus = true;
        return std::nullopt;
    case FocusOut:
        if (record->state.parent == HWND_DESKTOP && changesFocusWindow(event.xfocus))
            record->holdsFocus = false;
        return std::nullopt;
    case KeyPress:
        noteUserAction(*record, event.xkey.time);
        return translateKey(event.xkey, *record);
    case KeyRelease: {
        if (isRepeat(event.xkey))
            return std::nullopt;
        // A key held since before the focus came: its press went unheard, so does its release.
        const bool unheard = heldKeys.ignores(event.xkey.keycode);
        heldKeys.released(event.xkey.keycode);
        return everyKey && !unheard ? strokeOnly(event.xkey, *record) : std::nullopt;
    }
    case ButtonPress:
    case ButtonRelease:
        if (event.type == ButtonPress)
            noteUserAction(*record, event.xbutton.time);
        if (event.xbutton.button != Button1)
            return std::nullopt;
        return DisplayEvent::ofWindow(
            event.type == ButtonPress ? DisplayEvent::Kind::pointerPress : DisplayEvent::Kind::pointerRelease,
            windowAt(*record, event.xbutton.x, event.xbutton.y));
    case ClientMessage: {
        const Atoms& atoms = connection->atoms();
        if (event.xclient.message_type != atoms.wmProtocols || event.xclient.format != 32)
            return std::nullopt;
        const auto protocol = static_cast<Atom>(event.xclient.data.l[0]);
        if (protocol == atoms.wmDeleteWindow)
            return DisplayEvent::ofWindow(DisplayEvent::Kind::close, record->state.handle);
        if (protocol == atoms.netWmPing) {
            // Sent back to the root window: the window manager sees we are alive.
            XEvent reply = event;
            reply.xclient.window = connection->root();
            XSendEvent(connection->display(), connection->root(), False,
                       SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<DisplayEvent> X11Display::translateKey(XKeyEvent& event, WindowRecord& record)
{
    if (heldKeys.ignores(event.keycode))
        return std::nullopt;
    const KeySym keysym = keysymOf(event);
    auto key = keyEvent(keysym, event.state);
    if (!key && !everyKey)
        return std::nullopt;
    if (!key)
        key = DisplayEvent{};
    WindowRecord* frame = frameOf(record);
    key->window = frame ? frame->state.handle : record.state.handle;
    if (everyKey)
        key->stroke = strokeOf(event, keysym);
    return key;
}

// A release as assistive technology hears it; the popup answers presses only.
std::optional<DisplayEvent> X11Display::strokeOnly(XKeyEvent& event, WindowRecord& record)
{
    const KeySym keysym = keysymOf(event);
    DisplayEvent key;
    WindowRecord* frame = frameOf(record);
    key.window = frame ? frame->state.handle : record.state.handle;
    key.stroke = strokeOf(event, keysym);
    return key;
}

bool X11Display::reportEveryKey(bool on)
{
    everyKey = on;
    return true;
}

bool X11Display::isRepeat(const XKeyEvent& release)
{
    if (repeatsWithoutReleases || XEventsQueued(connection->display(), QueuedAfterReading) == 0)
        return false;
    XEvent next;
    XPeekEvent(connection->display(), &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

// The accessibility bus, when it is served, is waited on with the server.
bool X11Display::setWaitSource(WaitSource* source)
{
    waitSource = source;
    return true;
}

std::optional<DisplayEvent> X11Display::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    ::Display* display = connection->display();
    for (;;) {
        if (connection->lost())
            return DisplayEvent::lost();
        repaintDirty();
        XFlush(display);
        // Events already read (or readable) first, each at most once.
        while (!connection->lost() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (auto translated = translate(event))
                return translated;
        }
        if (connection->lost())
            return DisplayEvent::lost();
        if (auto focus = takeFocusChange())
            return focus;
        repaintDirty();
        XFlush(display);
        // Drawing may make round trips, and Xlib queues the events it reads
        // meanwhile: those would wait behind a poll() that never wakes.
        if (XEventsQueued(display, QueuedAlready) > 0)
            continue;
        // The session is ending: the popup ends as if its window were closed.
        if (session && session->ending())
            if (HWND frame = firstFrame(); frame != NULLHANDLE)
                return DisplayEvent::ofWindow(DisplayEvent::Kind::close, frame);

        const std::uint64_t now = nowMs();
        if (auto retry = modalGrab.nextAttempt(); retry && *retry <= now) {
            modalGrab.attempt(*connection, now);
            continue;
        }
        if (deadlineMs && *deadlineMs <= now)
            return std::nullopt;
        if (waitSource)
            if (auto served = waitSource->serve(false, false))
                return served;
        if (setPendingIcons())
            continue;  // what came meanwhile first
        // Sleep until input, the deadline, or the next grab attempt: never otherwise.
        std::optional<std::uint64_t> wakeAt = deadlineMs;
        if (auto retry = modalGrab.nextAttempt())
            wakeAt = wakeAt ? std::min(*wakeAt, *retry) : *retry;
        int timeout = -1;
        if (wakeAt)
            timeout = static_cast<int>(std::min<std::uint64_t>(*wakeAt - now, 24u * 3600u * 1000u));
        pollfd descriptors[3] = {{connection->fd(), POLLIN, 0}, pollDescriptorOf(waitSource),
                                 {session ? session->fd() : -1, POLLIN, 0}};
        pollfd& watched = descriptors[0];
        int ready = poll(descriptors, 3, timeout);  // poll passes over a descriptor of -1
        if (ready > 0 && descriptors[2].revents)
            session->process();
        if (ready > 0 && descriptors[1].revents)
            if (auto served = serveAfterPoll(*waitSource, descriptors[1].revents))
                return served;
        if (ready < 0 && errno != EINTR) {
            connection->markLost();
            return DisplayEvent::lost();
        }
        if (watched.revents & (POLLERR | POLLNVAL)) {
            connection->markLost();
            return DisplayEvent::lost();
        }
        // POLLHUP with POLLIN: XPending reads the end of the stream, and
        // Xlib reports the closed connection through the exit handler.
        if ((watched.revents & POLLHUP) && !(watched.revents & POLLIN)) {
            connection->markLost();
            return DisplayEvent::lost();
        }
    }
}

}  // namespace platform::x11
