// The popup's accessible objects on the accessibility bus: answers the calls
// a screen reader makes (Accessible, Application, Component, Text, Action,
// Cache and their properties) from the accessible tree.
#pragma once

#include "platform/a11y/accessible_tree.h"
#include "platform/a11y/dbus_writer.h"

#include "platform/a11y/libdbus.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::a11y {

class ObjectServer {
public:
    // Presses a push button as the user would; false when it cannot be pressed.
    using Press = std::function<bool(HWND)>;

    ObjectServer(const AccessibleTree& tree, Press press);

    // Our own name on the bus, and the desktop the registry embedded us in.
    void setBusName(std::string name) { busName = std::move(name); }
    void setDesktop(ObjectReference reference) { desktop = std::move(reference); }
    // The top edge of the desktop in the window layer's coordinates (origin
    // bottom left), for positions on the screen.
    void setDesktopTop(LONG top) { desktopTop = top; }

    // The reply to a method call on one of our paths (null: out of memory).
    DBusMessage* answer(DBusMessage* call);

    std::string pathOf(HWND handle) const;
    ObjectReference referenceTo(HWND handle) const;
    ObjectReference nullReference() const;
    std::optional<HWND> handleOf(std::string_view path) const;
    // One object as the cache signals and GetItems carry it.
    void writeCacheItem(DBusWriter& writer, const Accessible& object) const;

    // Extents in the coordinates AT-SPI asks for (0 screen, 1 window, 2 parent).
    Rect extentsOf(const Accessible& object, std::uint32_t coordinates) const;

    const AccessibleTree& tree;

private:
    DBusMessage* answerObject(DBusMessage* call, const Accessible& object);
    DBusMessage* answerProperties(DBusMessage* call, const Accessible& object);
    DBusMessage* answerCache(DBusMessage* call);
    DBusMessage* answerAccessible(DBusMessage* call, const Accessible& object);
    DBusMessage* answerApplication(DBusMessage* call);
    DBusMessage* answerComponent(DBusMessage* call, const Accessible& object);
    DBusMessage* answerText(DBusMessage* call, const Accessible& object);
    DBusMessage* answerAction(DBusMessage* call, const Accessible& object);

    // Properties: whether the interface has it; writes it as a variant.
    bool writeProperty(DBusWriter& writer, const Accessible& object, std::string_view interface,
                       std::string_view name) const;

    Press press;
    std::string busName;
    ObjectReference desktop;
    LONG desktopTop = 0;
    std::int32_t applicationId = 0;
};

// Which interfaces an object has.
std::vector<std::string> interfacesOf(const Accessible& object);
const char* roleName(Role role);

}  // namespace platform::a11y
