// Opening and closing the X11 display, its windows and their fonts.
#include "platform/x11/display.h"
#include "platform/display/clock.h"
#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/shown_text/shown_text.h"
#include "platform/text/control_text.h"
#include "platform/text/font_metrics.h"
#include "platform/x11/bell.h"
#include "platform/x11/client_leader.h"
#include "platform/x11/icon.h"
#include "platform/x11/icon_sizes.h"
#include "platform/x11/startup_notification.h"
#include "platform/x11/window_properties.h"
#include "platform/messages/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {

std::unique_ptr<Display> openX11Display(const DisplayOpenData& data)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    // fontconfig loads while the connection opens: neither waits for the other.
    auto fonts = std::make_unique<FontConfigPreload>(FontConfigPreload::CacheReading::onTheThread);
    auto connection = x11::Connection::open(name);
    if (!connection)
        return nullptr;
    // Text is drawn through RENDER, else in memory, which needs pixels
    // that are colours.
    ::Display* server = connection->display();
    const int screen = connection->screen();
    if (!x11::MemoryCanvas::suits(*DefaultVisual(server, screen)) && !x11::GlyphSets::open(server, screen)) {
        std::fprintf(stderr,
                     translated("merivox2: display %s has neither RENDER nor a TrueColor visual to draw with\n"),
                     printableText(name).c_str());
        return nullptr;
    }
    auto display = std::make_unique<x11::X11Display>(std::move(connection), std::move(fonts), data);
    if (!display->ready()) {
        std::fprintf(stderr, translated("merivox2: cannot allocate colours on display %s\n"),
                     printableText(name).c_str());
        return nullptr;
    }
    return display;
}

}  // namespace platform

namespace platform::x11 {
namespace {

// X refuses a window whose width or height is 0, so an empty or negative size becomes one pixel: 0
// and -5 both give 1, 120 stays 120.
unsigned int pixels(LONG size)
{
    return size > 0 ? static_cast<unsigned int>(size) : 1u;
}

}  // namespace

X11Display::X11Display(std::unique_ptr<Connection> opened, std::unique_ptr<FontConfigPreload> fonts,
                       const DisplayOpenData& data)
    : connection(std::move(opened)), fontConfig(std::move(fonts)), iconResource(data.icon)
{
    // Its first answer comes with the replies waited for below.
    desktopQuery = std::make_unique<DesktopQuery>(*connection);
    paletteAllocated = allocatePalette(connection->display(), connection->screen(), palettes::light, palette);
    windowManager = connection->windowManagerRunning();
    repeatsWithoutReleases = HeldKeys::askForRepeatsWithoutReleases(connection->display());
    startupId = takeStartupId();
    if (startupId)
        launchedAt = launchTime(*startupId);
    session = SessionClient::join();
    // The replies come while the fonts open.
    desktopQuery->ask();
}

// Taken before any window exists (their backgrounds are the face's pixel);
// a palette whose colours the colormap cannot give keeps the light one.
void X11Display::setPalette(const platform::Palette& colours)
{
    Palette chosen{};
    if (!allocatePalette(connection->display(), connection->screen(), colours, chosen)) {
        freePalette(connection->display(), connection->screen(), chosen);
        return;
    }
    if (paletteAllocated)
        freePalette(connection->display(), connection->screen(), palette);
    palette = chosen;
    paletteAllocated = true;
}

// Everything that sends requests runs in this body, while the connection member is still open;
// that member closes the display only after the body ends.
X11Display::~X11Display()
{
    if (connection->lost()) {
        // Nothing can be said to a server that is gone; what it held died
        // with it, the glyph sets too. Only the text engine and its faces
        // are ours to free.
        if (textDrawing)
            textDrawing->abandon();
        return;
    }
    // The grab and the startup message come before any window is destroyed, since both may refer
    // to one. If whenMapped has already completed the startup, the second call does nothing.
    modalGrab.release(*connection);
    // A popup that never showed still ends the launcher's wait.
    completeStartup(clientLeader ? clientLeader : connection->root());
    for (auto& [handle, record] : windows)
        releaseBuffer(record);
    // Only the frames are destroyed by request, because X destroys their children with them.
    // Records whose X window is already gone hold 0 and are skipped.
    for (auto& [handle, record] : windows)
        if (record.state.parent == HWND_DESKTOP && record.xwindow)
            XDestroyWindow(connection->display(), record.xwindow);
    windows.clear();
    if (clientLeader)
        XDestroyWindow(connection->display(), clientLeader);
    textDrawing.reset();
    if (paletteAllocated)
        freePalette(connection->display(), connection->screen(), palette);
    XFlush(connection->display());
}

// --- fonts ------------------------------------------------------------------

TextDrawing* X11Display::text() const
{
    if (!textTried && !connection->lost()) {
        textTried = true;
        fontConfig->wait();
        textDrawing = TextDrawing::open(connection->display(), connection->screen());
        if (!textDrawing || !textDrawing->systemFont())
            std::fputs(translated("merivox2: no font found to draw the popup with\n"), stderr);
    }
    return textDrawing.get();
}

text::Font* X11Display::systemFont() const
{
    TextDrawing* drawing = text();
    return drawing ? drawing->systemFont() : nullptr;
}

// No request, or a request that finds no font, ends at the system font. The result is null only
// when that is missing too, so callers still have to check it.
text::Font* X11Display::fontFor(const std::optional<FontRequest>& request)
{
    if (!request || connection->lost() || !text())
        return systemFont();
    text::Font* font = text()->font(*request);
    return font ? font : systemFont();
}

FontMetrics X11Display::systemFontMetrics() const
{
    text::Font* font = systemFont();
    return text::averageCharacterMetrics(font ? &text()->engine() : nullptr, font);
}

// Uses the same lookup as fontFor but without its fallback, so the caller learns whether the
// requested font itself can be had.
bool X11Display::acceptsFont(const FontRequest& font)
{
    if (connection->lost() || !text())
        return false;
    return text()->font(font) != nullptr;
}

LONG X11Display::textHeight(const WindowState& control)
{
    text::Font* font = fontFor(control.font);
    if (!font)
        return 0;
    // The text is laid out at the control's present width, held to at least 1 so that a control
    // without a width still gives the layout a positive one.
    const int width = static_cast<int>(std::max<LONG>(control.rect.cx, 1));
    return text::layoutStaticText(text()->engine(), *font, control, width).height;
}

// The lines as repaint draws them: at the control's size, whole lines only.
std::vector<std::size_t> X11Display::textLineStarts(const WindowState& control)
{
    text::Font* font = fontFor(control.font);
    if (!font)
        return Display::textLineStarts(control);
    const int width = static_cast<int>(std::max<LONG>(control.rect.cx, 1));
    const int height = static_cast<int>(std::max<LONG>(control.rect.cy, 1));
    std::vector<std::size_t> starts;
    for (const text::LayoutLine& line : text::layoutStaticText(text()->engine(), *font, control, width, height).lines)
        starts.push_back(line.begin);
    return starts.empty() ? std::vector<std::size_t>{0} : starts;
}

Rect X11Display::desktopRect() const
{
    if (!desktop)
        desktop = desktopQuery->answer();
    return *desktop;
}

// --- windows ----------------------------------------------------------------

X11Display::WindowRecord* X11Display::find(HWND handle)
{
    auto found = windows.find(handle);
    return found == windows.end() ? nullptr : &found->second;
}

X11Display::WindowRecord* X11Display::frameOf(const WindowRecord& record)
{
    return record.state.parent == HWND_DESKTOP ? const_cast<WindowRecord*>(&record) : find(record.state.parent);
}

// Turns a bottom-left origin into X's top-left one by measuring down to the window's top edge.
// With a root 1080 high and a monitor at y 0, a frame at y 100 and 200 high lands at 1080 - 300 =
// 780. A child at y 10 and 30 high in that frame lands at 200 - 40 = 160.
std::pair<int, int> X11Display::xPosition(const WindowState& state)
{
    const Rect& rect = state.rect;
    if (state.parent == HWND_DESKTOP) {
        const Rect monitor = desktopRect();
        return {monitor.x + rect.x, connection->rootHeight() - (monitor.y + rect.y + rect.cy)};
    }
    WindowRecord* parent = find(state.parent);
    return {rect.x, (parent ? parent->state.rect.cy : 0) - (rect.y + rect.cy)};
}

bool X11Display::createWindow(const WindowState& state)
{
    if (connection->lost() || state.handle == NULLHANDLE || find(state.handle))
        return false;
    if (!systemFont())
        return false;
    const bool topLevel = state.parent == HWND_DESKTOP;
    WindowRecord* parent = topLevel ? nullptr : find(state.parent);
    if (!topLevel && (!parent || !parent->xwindow))
        return false;

    ::Display* display = connection->display();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = palette.face.pixel;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
    if (topLevel)
        // Visibility and WM_STATE: a system-modal frame that becomes
        // viewable again takes its grab back, and does not stay minimised.
        // Property changes also bring the server's time (_NET_WM_USER_TIME).
        attributes.event_mask |= KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask
                                 | KeymapStateMask | VisibilityChangeMask | PropertyChangeMask;
    const auto [x, y] = xPosition(state);
    Window xwindow = XCreateWindow(display, topLevel ? connection->root() : parent->xwindow, x, y,
                                   pixels(state.rect.cx), pixels(state.rect.cy), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (!xwindow)
        return false;

    WindowRecord& record = windows[state.handle];
    record.state = state;
    record.xwindow = xwindow;
    handles[xwindow] = state.handle;
    if (topLevel) {
        iconPending.push_back(xwindow);
        if (!clientLeader) {
            clientLeader = createClientLeader(*connection);
            if (clientLeader && session && !session->clientId().empty())
                setSessionClientId(*connection, clientLeader, session->clientId());
        }
        setWindowClass(*connection, xwindow, "merivox2", "Merivox2");
        setDialogProperties(*connection, xwindow, clientLeader);
        if (clientLeader)
            joinClientLeader(*connection, xwindow, clientLeader);
        // The window manager weighs the launching event's time when it
        // decides whether the new window may take the focus.
        if (launchedAt)
            setUserTime(*connection, xwindow, *launchedAt);
        setFixedGeometry(*connection, xwindow, x, y, static_cast<int>(pixels(state.rect.cx)),
                         static_cast<int>(pixels(state.rect.cy)));
    } else {
        setWindowClass(*connection, xwindow, state.kind == WindowKind::pushButton ? "button" : "static",
                       state.kind == WindowKind::pushButton ? "Button" : "Static");
    }
    applyNames(record);
    if (state.visible)
        topLevel ? XMapRaised(display, xwindow) : XMapWindow(display, xwindow);
    return true;
}

bool X11Display::setPendingIcons()
{
    if (iconPending.empty() || connection->lost())
        return false;
    if (!iconDecoded) {
        iconDecoded = true;
        icon = withIconSizes(decodeIconResource(iconResource));
    }
    for (Window frame : iconPending)
        setIcon(*connection, frame, icon);
    iconPending.clear();
    XFlush(connection->display());
    return true;
}

// A frame keeps its title whether shown or hidden, but a hidden child has its name removed. That
// is why updateWindow calls this on a change of visibility as well as of text.
void X11Display::applyNames(WindowRecord& record)
{
    if (record.state.parent == HWND_DESKTOP)
        setWindowTitle(*connection, record.xwindow, windowName(record.state));
    else if (!record.state.visible)
        removeWindowName(*connection, record.xwindow);
    else
        setWindowName(*connection, record.xwindow, windowName(record.state));
}

// Expects the new state already in the record and the old one in previous; when the rectangles are
// equal nothing is sent.
void X11Display::placeWindow(WindowRecord& record, const WindowState& previous)
{
    const Rect& now = record.state.rect;
    const Rect& before = previous.rect;
    if (now.x == before.x && now.y == before.y && now.cx == before.cx && now.cy == before.cy)
        return;
    const auto [x, y] = xPosition(record.state);
    const bool topLevel = record.state.parent == HWND_DESKTOP;
    if (topLevel)
        setFixedGeometry(*connection, record.xwindow, x, y, static_cast<int>(pixels(now.cx)),
                         static_cast<int>(pixels(now.cy)));
    XMoveResizeWindow(connection->display(), record.xwindow, x, y, pixels(now.cx), pixels(now.cy));
    if (topLevel && now.cy != before.cy) {
        // Children keep their place from the frame's bottom edge.
        for (auto& [handle, child] : windows)
            if (child.state.parent == record.state.handle) {
                // The child's own rectangle has not changed, so a false old height of -1 gets it
                // past the comparison above. Its X position has changed: when the frame grows from
                // 200 to 260, a child at y 10 and 30 high moves from 160 to 220. The call goes no
                // deeper, since the child is not a frame.
                WindowState unchanged = child.state;
                unchanged.rect.cy = -1;
                placeWindow(child, unchanged);
            }
    }
}

void X11Display::updateWindow(const WindowState& state)
{
    WindowRecord* record = find(state.handle);
    if (!record || connection->lost())
        return;
    // The old state is copied before it is overwritten: the steps below read the new state from
    // the record and compare it with this copy.
    const WindowState previous = record->state;
    record->state = state;
    record->state.parent = previous.parent;  // a window does not change its parent here
    // After another client destroyed the window the record still takes the new state, but there is
    // nothing left to send requests about.
    if (!record->xwindow)
        return;
    placeWindow(*record, previous);
    if (state.text != previous.text || state.visible != previous.visible)
        applyNames(*record);
    // Nothing is drawn here; the flag leaves the control's picture to the next repaint, so several
    // updates in a row can share one.
    record->dirty = true;
    if (state.visible != previous.visible) {
        ::Display* display = connection->display();
        if (!state.visible)
            XUnmapWindow(display, record->xwindow);
        else if (previous.parent == HWND_DESKTOP)
            XMapRaised(display, record->xwindow);
        else
            XMapWindow(display, record->xwindow);
    }
}

void X11Display::releaseBuffer(WindowRecord& record)
{
    if (record.picture)
        XRenderFreePicture(connection->display(), record.picture);
    if (record.buffer)
        XFreePixmap(connection->display(), record.buffer);
    record.picture = 0;
    record.buffer = 0;
    record.bufferWidth = record.bufferHeight = 0;
}

void X11Display::destroyWindow(HWND window)
{
    WindowRecord* record = find(window);
    if (!record || connection->lost())
        return;
    if (window == modalWindow) {
        modalGrab.release(*connection);
        modalWindow = NULLHANDLE;
        watchActiveWindow(false);
    }
    if (window == activationPending)
        activationPending = NULLHANDLE;
    // X destroys the children with their parent; their records go with it.
    std::vector<HWND> gone{window};
    for (auto& [handle, child] : windows)
        if (child.state.parent == window)
            gone.push_back(handle);
    if (record->xwindow)
        XDestroyWindow(connection->display(), record->xwindow);
    for (HWND handle : gone) {
        WindowRecord& entry = windows[handle];
        std::erase(iconPending, entry.xwindow);
        releaseBuffer(entry);
        handles.erase(entry.xwindow);
        windows.erase(handle);
    }
    XFlush(connection->display());
}

void X11Display::forgetDestroyed(WindowRecord& frame)
{
    // X has ended any grab on it and dropped the focus it had.
    if (frame.state.handle == modalWindow)
        modalGrab.release(*connection);
    if (frame.state.handle == activationPending)
        activationPending = NULLHANDLE;
    frame.holdsFocus = frame.focusReported = false;  // its end is reported, not its focus
    for (auto& [handle, record] : windows) {
        if (&record != &frame && record.state.parent != frame.state.handle)
            continue;
        releaseBuffer(record);
        std::erase(iconPending, record.xwindow);
        handles.erase(record.xwindow);
        record.xwindow = 0;
        record.mapped = false;
    }
}

// --- focus, system-modal state ------------------------------------------------

void X11Display::activateWindow(HWND window)
{
    WindowRecord* record = find(window);
    if (!record || !record->xwindow || record->state.parent != HWND_DESKTOP || connection->lost())
        return;
    // X refuses the focus to a window that is not viewable, so the wish is stored and whenMapped
    // fulfils it. A newer call replaces an older wish.
    activationPending = window;
    if (record->mapped)
        giveFocus(*record);
}

// Clears the stored wish first, so one activation leads to one request and a later mapping does
// not take the focus again.
void X11Display::giveFocus(WindowRecord& frame)
{
    activationPending = NULLHANDLE;
    if (windowManager)
        requestActivation(*connection, frame.xwindow);
    else
        XSetInputFocus(connection->display(), frame.xwindow, RevertToPointerRoot, CurrentTime);
}

bool X11Display::setSystemModalWindow(HWND window)
{
    if (connection->lost())
        return false;
    if (window == NULLHANDLE) {
        if (WindowRecord* previous = find(modalWindow); previous && previous->xwindow)
            setKeepAbove(*connection, previous->xwindow, false, previous->mapped);
        modalGrab.release(*connection);
        modalWindow = NULLHANDLE;
        watchActiveWindow(false);
        return true;
    }
    WindowRecord* record = find(window);
    if (!record || !record->xwindow || record->state.parent != HWND_DESKTOP)
        return false;
    if (modalWindow != window)
        modalGrab.release(*connection);
    modalWindow = window;
    modalGrab.want(record->xwindow);
    watchActiveWindow(true);
    setKeepAbove(*connection, record->xwindow, true, record->mapped);
    if (record->mapped)
        modalGrab.attempt(*connection, nowMs());
    return true;
}

// The root's properties are heard only while a popup is system-modal.
void X11Display::watchActiveWindow(bool on)
{
    XSelectInput(connection->display(), connection->root(), on ? PropertyChangeMask : NoEventMask);
}

// Another top-level became active while the system-modal popup holds the
// keyboard: the window manager draws it active, yet what is typed there
// answers the popup. The popup asks to be active and in front again.
void X11Display::keepModalInFront()
{
    WindowRecord* frame = find(modalWindow);
    if (!frame || !frame->xwindow || !frame->mapped || !windowManager || !modalGrab.holdsKeyboard())
        return;
    const Window active = activeWindow(*connection);
    if (active == 0 || handles.contains(active))
        return;
    reclaimActivation(*connection, frame->xwindow, lastServerTime);
}

void X11Display::whenMapped(WindowRecord& frame)
{
    // Set before the steps below, because the frame now counts as mapped for activateWindow and
    // setSystemModalWindow too.
    frame.mapped = true;
    // Without a launching event's time, the popup's showing is the user's
    // latest action for it: the time of the property changes just before.
    if (!launchedAt && lastServerTime)
        setUserTime(*connection, frame.xwindow, lastServerTime);
    // Only the first mapping sends the message: completeStartup drops the id, so later mappings
    // find none.
    completeStartup(clientLeader ? clientLeader : frame.xwindow);
    if (activationPending == frame.state.handle)
        giveFocus(frame);
    if (modalWindow == frame.state.handle) {
        // Mapped again after another client unmapped it, a window manager
        // (re)started: a window manager that took it on afresh has to be
        // told again to keep it above the others.
        setKeepAbove(*connection, frame.xwindow, true, true);
        modalGrab.regain(*connection, nowMs());
    }
}

// The flag is cleared before reappearIfMinimised is called, which does nothing for a frame still
// marked as mapped.
void X11Display::whenUnmapped(WindowRecord& frame)
{
    frame.mapped = false;
    if (modalWindow == frame.state.handle) {
        modalGrab.lostWithWindow();
        reappearIfMinimised(frame);
    }
}

void X11Display::whenViewable(WindowRecord& frame)
{
    // Also when only a window manager's frame around it was mapped (again).
    if (modalWindow == frame.state.handle)
        modalGrab.regain(*connection, nowMs());
}

void X11Display::reappearIfMinimised(WindowRecord& frame)
{
    // A system-modal popup does not stay minimised: mapping an iconic
    // window asks the window manager to show it again. Window managers set
    // WM_STATE before or after they unmap, so both events ask.
    if (modalWindow == frame.state.handle && frame.state.visible && !frame.mapped
        && isIconic(*connection, frame.xwindow))
        XMapRaised(connection->display(), frame.xwindow);
}

// Input on a control counts for its frame, because the user time belongs on the top-level window.
// The time is also kept for whenMapped to use when no launch time is known.
void X11Display::noteUserAction(WindowRecord& record, Time time)
{
    lastServerTime = time;
    if (WindowRecord* frame = frameOf(record))
        setUserTime(*connection, frame->xwindow, time);
}

// The map is ordered by handle, so this is the frame with the lowest handle, not necessarily the
// one made first.
HWND X11Display::firstFrame() const
{
    for (const auto& [handle, record] : windows)
        if (record.state.parent == HWND_DESKTOP)
            return handle;
    return NULLHANDLE;
}

void X11Display::completeStartup(Window from)
{
    if (!startupId)
        return;
    sendStartupMessage(*connection, from, startupRemoveMessage(*startupId));
    startupId.reset();
}

// --- clock and bell -------------------------------------------------------------

std::uint64_t X11Display::nowMs() const
{
    return monotonicMs();
}

void X11Display::sleepMs(ULONG milliseconds)
{
    sleepOnSystemClock(milliseconds);
}

// ringBell returns without waiting, so the sleep makes the call last as long as the tone. On a
// lost connection no bell rings but the wait still takes place, which keeps the caller's timing
// the same.
void X11Display::beep(ULONG frequencyHz, ULONG durationMs)
{
    ringBell(*connection, frequencyHz, durationMs);
    sleepMs(durationMs);
}

}  // namespace platform::x11
