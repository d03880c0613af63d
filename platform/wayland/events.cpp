// Drawing what changed, waiting on the compositor, and input as DisplayEvents.
#include "platform/display/enter_button.h"
#include "platform/display/wait_polling.h"
#include "platform/shown_text/shown_text.h"
#include "platform/wayland/display.h"
#include "platform/wayland/keys.h"
#include "platform/wayland/painter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <poll.h>

namespace platform::wayland {

// --- drawing ------------------------------------------------------------------

void WaylandDisplay::repaint(WindowRecord& frame)
{
    PopupSurface& surface = *frame.surface;
    const double scale = surface.scale();
    text::Font* titleFont = fontFor(std::nullopt, scale);
    if (!titleFont)
        return;
    ShmBuffer* buffer = surface.nextBuffer();
    if (!buffer)
        return;  // both pictures are still the compositor's: drawn when one comes back
    // Cleared only after both early returns, so a frame without a font or a free buffer stays
    // dirty and repaintDirty tries it again on a later round.
    frame.dirty = false;
    Painter painter(buffer->image(), scale, *text(), palette);
    const FrameLayout layout = surface.layout();
    paintFrame(painter, *titleFont, layout, lineText(frame.state.text),
               surface.activated(), frame.closeBoxHeld);

    // Edges are rounded once, so neighbouring controls meet without a gap.
    auto area = [&](double x, double y, double width, double height) {
        // Takes content coordinates with the origin at the top left; the layout's offsets move
        // them past our own border and title bar, and are zero when the compositor decorates.
        return painter.area(layout.contentX() + x, layout.contentY() + y, width, height);
    };
    const LONG frameHeight = frame.state.rect.cy;
    painter.fill(palette.face, area(0, 0, layout.contentWidth, layout.contentHeight));
    // Hidden controls are passed on too: visibility is tested only in the painting loop below.
    std::vector<const WindowState*> controls;
    for (const auto& [handle, child] : windows)
        if (child.state.parent == frame.state.handle)
            controls.push_back(&child.state);
    const HWND enterButton = buttonEnterPresses(controls);
    for (auto& [handle, child] : windows) {
        if (child.state.parent != frame.state.handle || !child.state.visible)
            continue;
        const Rect& rect = child.state.rect;
        // Control rectangles count y upwards from the bottom of the frame, while the surface
        // counts downwards. In a frame 100 high, a control with y 10 and cy 20 starts at 100 - (10
        // + 20) = 70 from the top.
        const PixelRect where = area(rect.x, frameHeight - (rect.y + rect.cy), rect.cx, rect.cy);
        text::Font* font = fontFor(child.state.font, scale);
        if (!font)
            continue;
        if (child.state.kind == WindowKind::pushButton)
            painter.pushButton(*font, child.state, handle == enterButton, where);
        else
            painter.staticText(*font, child.state, where);
        child.dirty = false;
    }
    surface.present(*buffer);
    // Activation asked for before the first picture was held back in activationWanted; it is sent
    // once, right after that picture is presented.
    if (!frame.shown) {
        frame.shown = true;
        if (frame.activationWanted) {
            // A launcher's token is good for one activation.
            frame.activationWanted = false;
            surface.activate(std::getenv("XDG_ACTIVATION_TOKEN"));
            unsetenv("XDG_ACTIVATION_TOKEN");
        }
    }
}

void WaylandDisplay::prepareFirstBuffers()
{
    for (auto& [handle, record] : windows)
        if (record.surface && !record.surface->ready() && !record.bufferPrepared && !connection->lost()) {
            // Set before the call and whatever it returns, so a surface waiting for its configure
            // is asked for a buffer once and not on each round of waitEvent.
            record.bufferPrepared = true;
            record.surface->nextBuffer();
        }
}

void WaylandDisplay::repaintDirty()
{
    for (auto& [handle, record] : windows) {
        // Tested for each window, since drawing the one before may have found the connection gone.
        if (connection->lost())
            return;
        if (!record.surface || !record.surface->ready())
            continue;
        // A full picture takes precedence; the bare acknowledgement is committed only when nothing
        // on the surface has to be redrawn.
        if (record.dirty || record.surface->needsPicture())
            repaint(record);
        else if (record.surface->needsCommit())
            record.surface->commitAcknowledgement();
    }
}

// --- events -------------------------------------------------------------------

void WaylandDisplay::collectCloseRequests()
{
    // Taking a request also clears it on the surface, so one click on the compositor's close
    // button gives one event. waitEvent calls this after each dispatch, as the request is noted on
    // the surface and not queued by a listener.
    for (auto& [handle, record] : windows)
        if (record.surface && record.surface->takeCloseRequest())
            pending.push_back(DisplayEvent::ofWindow(DisplayEvent::Kind::close, handle));
}

// Which control lies under a point of the frame's content (top-left origin).
HWND WaylandDisplay::childAt(const WindowRecord& frame, double x, double y)
{
    const LONG frameHeight = frame.state.rect.cy;
    for (auto& [handle, child] : windows) {
        if (child.state.parent != frame.state.handle || !child.state.visible)
            continue;
        const Rect& rect = child.state.rect;
        const double top = frameHeight - (rect.y + rect.cy);
        // The right and bottom edges are excluded: a control at x 10 with cx 50 takes 10 up to but
        // not including 60, so a neighbour starting at 60 gets that point. A point on no visible
        // child falls to the frame itself.
        if (x >= rect.x && x < rect.x + rect.cx && y >= top && y < top + rect.cy)
            return handle;
    }
    return frame.state.handle;
}

// The popup is active while any seat's keyboard is on it: the first to come
// and the last to leave are reported.
void WaylandDisplay::keyboardEntered(Seat&, wl_surface* surface)
{
    WindowRecord* frame = frameOf(surface);
    // With two seats, the first to enter moves the count from 0 to 1 and is reported; the second
    // moves it to 2 silently.
    if (frame && frame->keyboardsFocused++ == 0)
        pending.push_back(DisplayEvent::ofWindow(DisplayEvent::Kind::activated, frame->state.handle));
}

void WaylandDisplay::keyboardLeft(Seat&, wl_surface* surface)
{
    WindowRecord* frame = frameOf(surface);
    // The test for a positive count keeps a leave without a matching enter from driving it below
    // zero, which would spoil the next activation.
    if (frame && frame->keyboardsFocused > 0 && --frame->keyboardsFocused == 0)
        pending.push_back(DisplayEvent::ofWindow(DisplayEvent::Kind::deactivated, frame->state.handle));
}

void WaylandDisplay::keyPressed(Seat&, wl_surface* surface, const KeyStroke& stroke)
{
    WindowRecord* frame = frameOf(surface);
    if (!frame)
        return;
    // Empty for a key the popup does not answer. Such a key is dropped, unless every key is
    // wanted: then a default event carries just the window and the stroke.
    std::optional<DisplayEvent> event = keyEvent(stroke);
    if (!event && !everyKey)
        return;
    if (!event)
        event = DisplayEvent{};
    event->window = frame->state.handle;
    if (everyKey)
        event->stroke = strokeOf(stroke);
    pending.push_back(*event);
}

// A release as assistive technology hears it; the popup answers presses only.
void WaylandDisplay::keyReleased(Seat&, wl_surface* surface, const KeyStroke& stroke)
{
    WindowRecord* frame = frameOf(surface);
    if (!frame || !everyKey)
        return;
    DisplayEvent event;
    event.window = frame->state.handle;
    event.stroke = strokeOf(stroke);
    pending.push_back(event);
}

bool WaylandDisplay::reportEveryKey(bool on)
{
    everyKey = on;
    return true;
}

void WaylandDisplay::pointerEntered(Seat& seat, wl_surface* surface)
{
    // The cursor takes a whole-number scale, so a fractional one is rounded up: 1.25 asks for 2.
    if (WindowRecord* frame = frameOf(surface))
        cursor.show(seat, static_cast<int>(std::ceil(frame->surface->scale())));
}

void WaylandDisplay::pointerLeft(Seat&, wl_surface* surface)
{
    // Leaving the surface gives up the press, so a later release cannot close the window; dirty
    // has the box drawn raised again.
    if (WindowRecord* frame = frameOf(surface); frame && frame->closeBoxHeld) {
        frame->closeBoxHeld = false;
        frame->dirty = true;
    }
}

// Decides between the close box, a window move and an event for the window layer, in that order. A
// press on the box that is released over the content is swallowed: wasHeld is true, part is not
// closeBox, so neither a close nor a pointerRelease is queued.
void WaylandDisplay::pointerButton(Seat& seat, wl_surface* surface, bool pressed)
{
    WindowRecord* frame = frameOf(surface);
    if (!frame)
        return;
    const FrameLayout layout = frame->surface->layout();
    const double x = seat.pointerX(), y = seat.pointerY();
    const FramePart part = framePartAt(layout, x, y);

    // Our own close box closes on a release inside it, like a push button.
    if (part == FramePart::closeBox || frame->closeBoxHeld) {
        // Read before the next line overwrites it: the release needs to know whether the press
        // began on the box.
        const bool wasHeld = frame->closeBoxHeld;
        frame->closeBoxHeld = pressed && part == FramePart::closeBox;
        frame->dirty = true;
        if (!pressed && wasHeld && part == FramePart::closeBox)
            pending.push_back(DisplayEvent::ofWindow(DisplayEvent::Kind::close, frame->state.handle));
        // A release on the box that did not begin there goes on and is reported as an ordinary
        // release on the frame.
        if (pressed || wasHeld)
            return;
    }
    if (pressed && part == FramePart::titleBar) {
        // The compositor carries out the move and ties it to the serial of the button press; the
        // window layer hears nothing of this press.
        frame->surface->beginMove(seat.handle(), seat.pressSerial());
        return;
    }
    const HWND under = part == FramePart::content ? childAt(*frame, x - layout.contentX(), y - layout.contentY())
                                                  : frame->state.handle;
    pending.push_back(
        DisplayEvent::ofWindow(pressed ? DisplayEvent::Kind::pointerPress : DisplayEvent::Kind::pointerRelease, under));
}

// Sends what is queued; waits for the socket while the compositor is slow
// to read, but not past the deadline. False when the connection is lost.
bool WaylandDisplay::flushRequests(std::optional<std::uint64_t> deadlineMs)
{
    wl_display* display = connection->display();
    // A full socket makes the flush fail with EAGAIN; what was not written stays queued in
    // libwayland, so the loop waits for room and flushes again. Any other error ends the
    // connection.
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
            connection->markLost();
            return false;
        }
        const std::uint64_t now = nowMs();
        // Running out of time is no loss: the rest goes out with the next flush.
        if (deadlineMs && *deadlineMs <= now)
            return true;
        pollfd writable{connection->fd(), POLLOUT, 0};
        // The cap of 1 << 30 milliseconds keeps the value inside an int. Waking early does no
        // harm, as the loop works out the remaining time afresh.
        const int timeout = deadlineMs ? static_cast<int>(std::min<std::uint64_t>(*deadlineMs - now, 1u << 30)) : -1;
        if (poll(&writable, 1, timeout) < 0 && errno != EINTR) {
            connection->markLost();
            return false;
        }
    }
    return true;
}

// Each round hands out a queued event if there is one, then draws, flushes, dispatches what was
// already read and only then sleeps. Queued events are looked at before the deadline, so they are
// returned even when it has passed.
std::optional<DisplayEvent> WaylandDisplay::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    wl_display* display = connection->display();
    for (;;) {
        if (!pending.empty()) {
            DisplayEvent event = pending.front();
            pending.pop_front();
            return event;
        }
        if (connection->lost())
            return DisplayEvent::lost();
        // Drawing comes before the flush so that new pictures reach the compositor before the loop
        // sleeps.
        repaintDirty();
        if (!flushRequests(deadlineMs))
            return DisplayEvent::lost();
        // Events already read come first; then wait for more.
        if (wl_display_prepare_read(display) != 0) {
            // A nonzero prepare means events are still undispatched in the queue. They are handled
            // first, for sleeping now would leave them unanswered until the socket spoke again.
            if (wl_display_dispatch_pending(display) < 0)
                connection->markLost();
            collectCloseRequests();
            continue;
        }
        const std::uint64_t now = nowMs();
        // From here on a read is announced, and every way out must either read or cancel it.
        // Repeats come after the dispatch above, so a key release already read can stop them
        // first.
        for (auto& seat : seats)
            seat->repeatDue(now);
        if (!pending.empty()) {
            wl_display_cancel_read(display);
            continue;
        }
        if (deadlineMs && *deadlineMs <= now) {
            wl_display_cancel_read(display);
            return std::nullopt;
        }
        if (waitSource)
            if (auto served = waitSource->serve(false, false)) {
                wl_display_cancel_read(display);
                return served;
            }
        prepareFirstBuffers();
        // Sleep until the compositor speaks, a held key repeats or the
        // deadline: never otherwise.
        std::optional<std::uint64_t> wakeAt = deadlineMs;
        // The earliest time wins: at 1000, with a deadline of 1500 and a repeat due at 1030, the
        // wait is 30 ms. A time already past gives 0, and the next round deals with it.
        for (auto& seat : seats)
            if (auto repeat = seat->nextRepeat())
                wakeAt = wakeAt ? std::min(*wakeAt, *repeat) : *repeat;
        int timeout = -1;
        if (wakeAt)
            timeout = static_cast<int>(std::min<std::uint64_t>(*wakeAt > now ? *wakeAt - now : 0, 24u * 3600u * 1000u));
        pollfd descriptors[2] = {{connection->fd(), POLLIN, 0}, pollDescriptorOf(waitSource)};
        const pollfd& readable = descriptors[0];
        const int ready = poll(descriptors, 2, timeout);  // poll passes over a descriptor of -1
        // Input is tested before the error flags, so data sent just before a hang-up is still
        // read.
        if (ready > 0 && (readable.revents & POLLIN)) {
            if (wl_display_read_events(display) < 0)
                connection->markLost();
        } else {
            wl_display_cancel_read(display);
            if ((ready < 0 && errno != EINTR) || (ready > 0 && (readable.revents & (POLLERR | POLLHUP | POLLNVAL))))
                connection->markLost();
        }
        // Dispatching runs the seat listeners, which fill pending; the top of the loop then
        // returns the first event.
        if (!connection->lost() && wl_display_dispatch_pending(display) < 0)
            connection->markLost();
        collectCloseRequests();
        // After a failed poll revents means nothing, hence the test of ready. The answer is queued
        // behind the compositor's events of this round.
        if (ready > 0 && descriptors[1].revents)
            if (auto served = serveAfterPoll(*waitSource, descriptors[1].revents))
                pending.push_back(*served);
    }
}

// The accessibility bus, when it is served, is waited on with the compositor.
bool WaylandDisplay::setWaitSource(WaitSource* source)
{
    // The pointer is kept without ownership: the source must outlive its use here or be replaced
    // first.
    waitSource = source;
    return true;
}

}  // namespace platform::wayland
