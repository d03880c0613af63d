/*
 * Turns one change of the accessible tree into the D-Bus signals that announce it. emitSignals
 * looks the changed object up in the server's tree, picks the signals by the kind of change, and
 * passes each finished message to the caller's send function. Most kinds give one signal; an added
 * or removed object can give a second one, which keeps clients' caches in step. The bodies are
 * built through filled(), so a message that could not be completed comes back null and is not
 * sent.
 */
#include "platform/a11y/event_signals.h"

#include "platform/a11y/atspi_names.h"
#include "platform/a11y/object_replies.h"

namespace platform::a11y {
namespace {

using AnyData = std::function<void(DBusWriter&)>;

void noData(DBusWriter& variant)
{
    variant.int32(0);
}

// One event: detail, two numbers, a value, and the (empty) properties map.
DBusMessage* event(const std::string& path, const char* interface, const char* member, const char* detail,
                   std::int32_t detail1, const char* dataSignature, const AnyData& data)
{
    // The body order is fixed: string, int32, int32, variant, map. A focus event, for instance,
    // carries "", 0, 0, a variant holding the int32 0, and an empty map.
    return filled(dbus_message_new_signal(path.c_str(), interface, member), [&](DBusWriter& writer) {
        writer.string(detail).int32(detail1).int32(0);
        writeVariant(writer, dataSignature, data);
        DBusWriter properties(writer, DBUS_TYPE_ARRAY, "{sv}");
        properties.close();
    });
}

const char* windowMember(TreeChange::Kind kind)
{
    switch (kind) {
    case TreeChange::Kind::windowCreated: return "Create";
    case TreeChange::Kind::windowDestroyed: return "Destroy";
    case TreeChange::Kind::windowActivated: return "Activate";
    // emitSignals passes only the four window kinds, so the default stands for windowDeactivated.
    default: return "Deactivate";
    }
}

DBusMessage* cacheSignal(const char* member, const std::function<void(DBusWriter&)>& fill)
{
    return filled(dbus_message_new_signal(atspi::cachePath, atspi::cacheInterface, member), fill);
}

}  // namespace

const char* stateEventName(State state)
{
    switch (state) {
    case State::active: return "active";
    case State::enabled: return "enabled";
    case State::focusable: return "focusable";
    case State::focused: return "focused";
    case State::modal: return "modal";
    case State::multiLine: return "multi-line";
    case State::sensitive: return "sensitive";
    case State::showing: return "showing";
    case State::visible: return "visible";
    case State::isDefault: return "is-default";
    }
    return "";
}

void emitSignals(const TreeChange& change, const ObjectServer& server, const std::function<void(DBusMessage*)>& send)
{
    using Kind = TreeChange::Kind;
    const std::string path = server.pathOf(change.object);
    // The object may already have left the tree, as after a removal. The path needs only the
    // handle, while the name then goes out empty.
    const Accessible* object = server.tree.find(change.object);
    const std::string name = object ? object->name : std::string();
    auto nameData = [&name](DBusWriter& v) { v.string(name); };
    auto emit = [&send](DBusMessage* message) {
        if (message)
            send(message);
    };

    switch (change.kind) {
    case Kind::added:
    case Kind::removed: {
        const bool added = change.kind == Kind::added;
        const ObjectReference child = server.referenceTo(change.object);
        // The parent is the sender and the child travels in the variant: a child added at index 2
        // gives "add", 2, 0 and the child's reference.
        emit(event(server.pathOf(change.parent), atspi::objectEvents, "ChildrenChanged", added ? "add" : "remove",
                   change.index, "(so)", [&child](DBusWriter& v) { v.reference(child); }));
        // A cache item needs the object's data, so it is skipped when the object is already gone;
        // a removal needs only the reference.
        if (added && object)
            emit(cacheSignal("AddAccessible", [&](DBusWriter& w) { server.writeCacheItem(w, *object); }));
        else if (!added)
            emit(cacheSignal("RemoveAccessible", [&child](DBusWriter& w) { w.reference(child); }));
        break;
    }
    case Kind::windowCreated:
    case Kind::windowDestroyed:
    case Kind::windowActivated:
    case Kind::windowDeactivated:
        emit(event(path, atspi::windowEvents, windowMember(change.kind), "", 0, "s", nameData));
        break;
    case Kind::stateChanged:
        // The first number tells the direction: gaining the focus sends "focused" with 1, losing
        // it sends "focused" with 0.
        emit(event(path, atspi::objectEvents, "StateChanged", stateEventName(change.state), change.on ? 1 : 0, "i",
                   noData));
        break;
    case Kind::focused:
        emit(event(path, atspi::focusEvents, "Focus", "", 0, "i", noData));
        break;
    case Kind::nameChanged:
        emit(event(path, atspi::objectEvents, "PropertyChange", "accessible-name", 0, "s", nameData));
        break;
    case Kind::descriptionChanged: {
        const std::string description = object ? object->description : std::string();
        emit(event(path, atspi::objectEvents, "PropertyChange", "accessible-description", 0, "s",
                   [&description](DBusWriter& v) { v.string(description); }));
        break;
    }
    }
}

}  // namespace platform::a11y
