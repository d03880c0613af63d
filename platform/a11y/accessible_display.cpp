// The accessible display: forwarding, the tree kept in step, the bus served
// from the shown display's wait, clicks asked for over the bus.
#include "platform/a11y/accessible_display.h"

#include "platform/a11y/atspi_names.h"
#include "platform/a11y/event_signals.h"
#include "platform/a11y/key_notification.h"

namespace platform::a11y {

std::unique_ptr<AccessibleDisplay> AccessibleDisplay::open(std::unique_ptr<Display>& shown,
                                                           const std::string& busAddress)
{
    std::unique_ptr<AccessibleDisplay> display(new AccessibleDisplay(nullptr));
    display->bus = BusConnection::open(busAddress, [raw = display.get()](DBusMessage* call) {
        return raw->server.answer(call);
    });
    if (!display->bus || !shown->setWaitSource(display.get()))
        return nullptr;
    // Assistive technology hears every key first; a display that cannot
    // report them all passes its keys straight to the popup.
    shown->reportEveryKey(true);
    display->shown = std::move(shown);
    display->server.setBusName(display->bus->uniqueName());
    display->embed();
    return display;
}

AccessibleDisplay::AccessibleDisplay(std::unique_ptr<Display> shownDisplay)
    : shown(std::move(shownDisplay)), server(tree, [this](HWND button) { return press(button); })
{
}

AccessibleDisplay::~AccessibleDisplay()
{
    // Detached first, so that the shown display does not call watch or serve on an object that is
    // being destroyed.
    if (shown)
        shown->setWaitSource(nullptr);
    bus.reset();  // what is queued goes out before the shown display closes
}

// The registry learns of us and tells us the desktop we sit in.
void AccessibleDisplay::embed()
{
    DBusMessage* call =
        dbus_message_new_method_call(atspi::registryName, atspi::rootPath, atspi::socketInterface, "Embed");
    if (!call)
        return;
    DBusWriter writer(call);
    writer.reference(server.referenceTo(applicationObject));
    if (!writer.ok()) {
        dbus_message_unref(call);
        return;
    }
    // The reply is expected to hold a structure of a string and an object path. Each type is
    // checked before it is read, and an error or another shape leaves the desktop unset, with the
    // display still working.
    bus->call(call, [this](DBusMessage* reply) {
        const char* name = nullptr;
        const char* path = nullptr;
        DBusMessageIter body, pair;
        if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN || !dbus_message_iter_init(reply, &body)
            || dbus_message_iter_get_arg_type(&body) != DBUS_TYPE_STRUCT)
            return;
        dbus_message_iter_recurse(&body, &pair);
        if (dbus_message_iter_get_arg_type(&pair) != DBUS_TYPE_STRING)
            return;
        dbus_message_iter_get_basic(&pair, &name);
        if (!dbus_message_iter_next(&pair) || dbus_message_iter_get_arg_type(&pair) != DBUS_TYPE_OBJECT_PATH)
            return;
        dbus_message_iter_get_basic(&pair, &path);
        server.setDesktop(ObjectReference{name, path});
    });
}

bool AccessibleDisplay::createWindow(const WindowState& state)
{
    if (!shown->createWindow(state))
        return false;
    if (state.parent == HWND_DESKTOP) {
        const Rect desktop = shown->desktopRect();
        server.setDesktopTop(desktop.y + desktop.cy);
    }
    follow(state);
    return true;
}

void AccessibleDisplay::updateWindow(const WindowState& state)
{
    shown->updateWindow(state);
    follow(state);
}

void AccessibleDisplay::follow(const WindowState& state)
{
    if (state.kind == WindowKind::staticText)
        tree.windowChanged(state, shown->textLineStarts(state));
    else
        tree.windowChanged(state);
    publishChanges();
}

void AccessibleDisplay::destroyWindow(HWND window)
{
    shown->destroyWindow(window);
    tree.windowDestroyed(window);
    publishChanges();
}

void AccessibleDisplay::activateWindow(HWND window)
{
    shown->activateWindow(window);
    tree.windowActivated(window);
    publishChanges();
}

std::optional<DisplayEvent> AccessibleDisplay::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    for (;;) {
        if (!clicks.empty()) {
            DisplayEvent next = clicks.front();
            clicks.pop_front();
            return next;
        }
        std::optional<DisplayEvent> event = shown->waitEvent(deadlineMs);
        if (!event)
            return event;
        if (event->kind == DisplayEvent::Kind::key && !answersKey(*event))
            continue;
        followFocus(*event);
        return event;
    }
}

// A key goes to the listeners first; the popup answers presses that none
// consumed. Releases and keys the popup has no use for were reported for
// the listeners only.
bool AccessibleDisplay::answersKey(const DisplayEvent& key)
{
    if (key.stroke && keyConsumed(*bus, *key.stroke))
        return false;
    return (key.keyFlags & (KC_CHAR | KC_VIRTUALKEY)) != 0 && !(key.stroke && key.stroke->released);
}

// The user switching to another program and back: heard as the dialog
// losing and regaining its activation. The tree says nothing for a dialog
// already active, so the popup's own activation and the display's first
// report of it are one announcement.
void AccessibleDisplay::followFocus(const DisplayEvent& event)
{
    if (event.kind == DisplayEvent::Kind::activated)
        tree.windowActivated(event.window);
    else if (event.kind == DisplayEvent::Kind::deactivated)
        tree.windowDeactivated(event.window);
    else
        return;
    publishChanges();
}

WaitSource::Watch AccessibleDisplay::watch()
{
    return bus->watch();
}

std::optional<DisplayEvent> AccessibleDisplay::serve(bool readable, bool writable)
{
    // The queue is looked at after the bus work, because a call answered during that work can
    // reach press and add clicks.
    bus->work(readable, writable);
    if (clicks.empty())
        return std::nullopt;
    DisplayEvent next = clicks.front();
    clicks.pop_front();
    return next;
}

// A press and a release on the button, as the pointer would make them.
bool AccessibleDisplay::press(HWND button)
{
    // Refuses a window the tree does not know, one that is not a push button and a disabled
    // button; nothing is queued then.
    const Accessible* object = tree.find(button);
    if (!object || object->role != Role::pushButton || !(object->states & bit(State::enabled)))
        return false;
    DisplayEvent event;
    event.window = button;
    event.kind = DisplayEvent::Kind::pointerPress;
    clicks.push_back(event);
    event.kind = DisplayEvent::Kind::pointerRelease;
    clicks.push_back(event);
    return true;
}

void AccessibleDisplay::publishChanges()
{
    // Called after every tree update in this class, so the signals follow the order of the changes
    // and the shown display has already been told.
    for (const TreeChange& change : tree.takeChanges())
        emitSignals(change, server, [this](DBusMessage* signal) { bus->send(signal); });
}

}  // namespace platform::a11y
