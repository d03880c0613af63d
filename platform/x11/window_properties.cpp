/*
 * Tells the window manager a window's name, type, size and state, and reads back whether a window
 * is minimised and which one is active. Plain properties are written through changeProperty;
 * requests that the window manager must carry out go to the root window through sendToRoot. Dialog
 * properties belong on the window before it is mapped, since the window manager looks at them when
 * it takes the window over. Nothing here keeps state or flushes the connection, so a write may
 * wait in Xlib's buffer until something else sends it.
 */
#include "platform/x11/window_properties.h"
#include "platform/shown_text/text_decoding.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace platform::x11 {
namespace {

// _MOTIF_WM_HINTS: functions and decorations.
constexpr long mwmHintsFunctions = 1L << 0;
constexpr long mwmHintsDecorations = 1L << 1;
// Bit 0 of either mask would mean "all", turning the other bits into exceptions. It is left out,
// so the bits given are the ones allowed.
constexpr long mwmFunctionMove = 1L << 2;
constexpr long mwmFunctionClose = 1L << 5;
constexpr long mwmDecorBorder = 1L << 1;
constexpr long mwmDecorTitle = 1L << 3;

// The first number of a _NET_WM_STATE message is the action; the source numbers tell the window
// manager whether an application or a pager is asking.
constexpr long netWmStateRemove = 0;
constexpr long netWmStateAdd = 1;
constexpr long sourceApplication = 1;
constexpr long sourcePager = 2;

// Replaces the whole property, whatever it held. The count is in items, not bytes: characters for
// format 8, longs for format 32, even where a long has 64 bits.
void changeProperty(Connection& connection, Window window, Atom property, Atom type, int format,
                    const void* data, std::size_t count)
{
    XChangeProperty(connection.display(), window, property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), static_cast<int>(count));
}

// The event names our window but is sent to the root, where the window manager listens with these
// two masks. It is a request: no answer is awaited, and the window manager may ignore it.
void sendToRoot(Connection& connection, Window window, Atom message, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    std::copy(std::begin(data), std::end(data), event.xclient.data.l);
    XSendEvent(connection.display(), connection.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

// A name in its two forms: the UTF-8 one (_NET_WM_NAME, _NET_WM_ICON_NAME)
// and the ICCCM one (WM_NAME, WM_ICON_NAME), in Latin-1 where that holds
// every character, otherwise in UTF-8 as most programs do, so older tools
// still read something right.
void setNameProperties(Connection& connection, Window window, Atom utf8Property, Atom legacyProperty,
                       std::u32string_view name)
{
    const std::string utf8 = toUtf8(name);
    changeProperty(connection, window, utf8Property, connection.atoms().utf8String, 8, utf8.data(), utf8.size());
    // The test is on the whole name: "Käse" is stored as four Latin-1 bytes, while a single euro
    // sign (U+20AC) sends all of it as UTF-8. An empty name passes and is stored as an empty
    // string.
    const bool latin1 = std::ranges::all_of(name, [](char32_t c) { return c < 0x100; });
    if (latin1) {
        std::string bytes(name.size(), '\0');
        std::transform(name.begin(), name.end(), bytes.begin(), [](char32_t c) { return static_cast<char>(c); });
        changeProperty(connection, window, legacyProperty, XA_STRING, 8, bytes.data(), bytes.size());
    } else {
        changeProperty(connection, window, legacyProperty, connection.atoms().utf8String, 8, utf8.data(),
                       utf8.size());
    }
}

}  // namespace

void setWindowName(Connection& connection, Window window, std::u32string_view name)
{
    setNameProperties(connection, window, connection.atoms().netWmName, XA_WM_NAME, name);
}

void setWindowTitle(Connection& connection, Window window, std::u32string_view title)
{
    setWindowName(connection, window, title);
    setNameProperties(connection, window, connection.atoms().netWmIconName, XA_WM_ICON_NAME, title);
}

// Both forms go, as either one left behind would still name the window. The icon names are not
// touched.
void removeWindowName(Connection& connection, Window window)
{
    XDeleteProperty(connection.display(), window, connection.atoms().netWmName);
    XDeleteProperty(connection.display(), window, XA_WM_NAME);
}

void setWindowClass(Connection& connection, Window window, const char* instance, const char* className)
{
    // XClassHint has no const members, but XSetClassHint just reads the strings.
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
    XSetClassHint(connection.display(), window, &hint);
}

void setProcessProperties(Connection& connection, Window window)
{
    const long pid = static_cast<long>(getpid());
    changeProperty(connection, window, connection.atoms().netWmPid, XA_CARDINAL, 32, &pid, 1);
    // gethostname may leave a cut-off name without its NUL; the zeroed buffer and the byte held
    // back make sure there is one. If the call fails, the pid stands without a host.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        changeProperty(connection, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, host, std::char_traits<char>::length(host));
}

void setDialogProperties(Connection& connection, Window window, Window groupLeader)
{
    const Atoms& atoms = connection.atoms();
    const long dialogType = static_cast<long>(atoms.netWmWindowTypeDialog);
    changeProperty(connection, window, atoms.netWmWindowType, XA_ATOM, 32, &dialogType, 1);
    setProcessProperties(connection, window);

    // Close through the window manager, and answer its pings so that it can
    // tell a hung popup from one that is waiting for the user.
    Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
    XSetWMProtocols(connection.display(), window, protocols, 2);

    // Moved and closed, never resized, minimised or maximised: a minimised
    // modal popup is easily lost on a desktop without a task bar. (openbox
    // keeps its minimise whatever the hints say; its maximise goes with the
    // fixed size.) A title and a border as decorations.
    const long motif[5] = {mwmHintsFunctions | mwmHintsDecorations, mwmFunctionMove | mwmFunctionClose,
                           mwmDecorBorder | mwmDecorTitle, 0, 0};
    // The property's name serves as its type too. The flags, 1 | 2 = 3, make the next two numbers
    // count: functions 4 | 32 = 36 and decorations 2 | 8 = 10. The last two stay 0 with no flag
    // set for them.
    changeProperty(connection, window, atoms.motifWmHints, atoms.motifWmHints, 32, motif, 5);

    // The flags say which fields the window manager may read; the initial state matters just when
    // the window is first mapped. Without a leader the group flag stays off, so that no group 0 is
    // announced.
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    if (groupLeader) {
        hints.flags |= WindowGroupHint;
        hints.window_group = groupLeader;
    }
    XSetWMHints(connection.display(), window, &hints);
}

void setIcon(Connection& connection, Window window, const std::vector<std::uint32_t>& icon)
{
    // An empty icon writes nothing, so one set earlier would stay.
    if (icon.empty())
        return;
    // Format 32 properties travel as longs in Xlib, whatever their size.
    std::vector<unsigned long> cardinals(icon.begin(), icon.end());
    changeProperty(connection, window, connection.atoms().netWmIcon, XA_CARDINAL, 32, cardinals.data(),
                   cardinals.size());
}

void setFixedGeometry(Connection& connection, Window window, int x, int y, int width, int height)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    // USPosition marks the position as the user's choice, which window managers respect more than
    // a program's. Equal minimum and maximum sizes are what forbid resizing. These are hints
    // alone: the window itself is not moved or resized here.
    hints->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
    hints->x = x;
    hints->y = y;
    hints->width = hints->min_width = hints->max_width = width;
    hints->height = hints->min_height = hints->max_height = height;
    // With this gravity x and y give the top left corner of the window manager's frame, not of the
    // contents inside it.
    hints->win_gravity = NorthWestGravity;
    XSetWMNormalHints(connection.display(), window, hints);
    XFree(hints);
}

void setKeepAbove(Connection& connection, Window window, bool above, bool mapped)
{
    const Atoms& atoms = connection.atoms();
    // The caller must know whether the window is mapped. Before that the property is ours, and
    // writing or deleting it whole drops any other state in it; afterwards the window manager
    // keeps it, so the change has to be asked for.
    if (!mapped) {
        if (above) {
            const long state = static_cast<long>(atoms.netWmStateAbove);
            changeProperty(connection, window, atoms.netWmState, XA_ATOM, 32, &state, 1);
        } else {
            XDeleteProperty(connection.display(), window, atoms.netWmState);
        }
        return;
    }
    // Action, the state to change, no second state, and who asks.
    const long data[5] = {above ? netWmStateAdd : netWmStateRemove, static_cast<long>(atoms.netWmStateAbove), 0,
                          sourceApplication, 0};
    sendToRoot(connection, window, atoms.netWmState, data);
}

bool isIconic(Connection& connection, Window window)
{
    constexpr long iconicState = 3;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom wmState = connection.atoms().wmState;
    bool iconic = false;
    // Asks for one 32-bit item, the state itself. A missing property or one of another type still
    // counts as Success but brings no items, so type, format and count are checked before the data
    // is read.
    if (XGetWindowProperty(connection.display(), window, wmState, 0, 1, False, wmState, &type, &format, &count,
                           &remaining, &data) == Success
        && data && type == wmState && format == 32 && count == 1)
        iconic = *reinterpret_cast<long*>(data) == iconicState;
    // Xlib may hand back a buffer even when it holds no items, so it is freed whether or not the
    // checks passed.
    if (data)
        XFree(data);
    return iconic;
}

// A time of 0 on a window not yet mapped asks the window manager not to focus it when it appears.
void setUserTime(Connection& connection, Window window, Time time)
{
    const long value = static_cast<long>(time);
    changeProperty(connection, window, connection.atoms().netWmUserTime, XA_CARDINAL, 32, &value, 1);
}

void requestActivation(Connection& connection, Window window)
{
    // CurrentTime is 0 and so tells nothing of when the user acted; a window manager that guards
    // the focus may refuse this request, unlike that of reclaimActivation.
    const long data[5] = {sourceApplication, CurrentTime, 0, 0, 0};
    sendToRoot(connection, window, connection.atoms().netActiveWindow, data);
}

void reclaimActivation(Connection& connection, Window window, Time time)
{
    // As a pager asks: on the user's behalf, which focus-stealing
    // prevention does not refuse.
    const long data[5] = {sourcePager, static_cast<long>(time), 0, 0, 0};
    sendToRoot(connection, window, connection.atoms().netActiveWindow, data);
    XRaiseWindow(connection.display(), window);
}

Window activeWindow(Connection& connection)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    // Read with the same checks as in isIconic; any that fails leaves 0. The window found may
    // belong to another program.
    if (XGetWindowProperty(connection.display(), connection.root(), connection.atoms().netActiveWindow, 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_WINDOW && format == 32 && count == 1)
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return active;
}

}  // namespace platform::x11
