// The objects on the bus: which call goes where, the Accessible and
// Application interfaces, properties and the cache of all objects.
#include "platform/a11y/object_server.h"

#include "platform/a11y/atspi_names.h"
#include "platform/a11y/object_replies.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#ifndef MERIVOX_VERSION
// Lets a build that sets no version still compile; the Version property then reports this
// fallback.
#define MERIVOX_VERSION ""
#endif

namespace platform::a11y {
namespace {

// Null matches nothing, so the path, interface and member of a message can be passed in unchecked.
bool is(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

// The language the user reads, as a locale name without its encoding.
std::string userLocale()
{
    // The order is the usual precedence of locale variables: LC_ALL overrides LC_MESSAGES, which
    // overrides LANG. A variable that is set but empty counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string locale(value);
            // "de_DE.UTF-8" becomes "de_DE", and "C" stays whole because substr accepts npos as
            // the length.
            locale = locale.substr(0, locale.find_first_of(".@"));
            return locale;
        }
    }
    return "C";
}

}  // namespace

const char* roleName(Role role)
{
    switch (role) {
    case Role::alert: return "alert";
    case Role::dialog: return "dialog";
    case Role::label: return "label";
    case Role::pushButton: return "push button";
    case Role::application: return "application";
    }
    return "unknown";
}

// This list is used three ways: as the reply to GetInterfaces, as part of each cache item, and as
// the gate in answerObject. An interface added here also needs a branch there, or its calls end as
// unknown methods.
std::vector<std::string> interfacesOf(const Accessible& object)
{
    std::vector<std::string> interfaces{atspi::accessibleInterface};
    if (object.role == Role::application) {
        interfaces.emplace_back(atspi::applicationInterface);
        return interfaces;
    }
    interfaces.emplace_back(atspi::componentInterface);
    if (object.role == Role::label)
        interfaces.emplace_back(atspi::textInterface);
    if (object.role == Role::pushButton)
        interfaces.emplace_back(atspi::actionInterface);
    return interfaces;
}

ObjectServer::ObjectServer(const AccessibleTree& accessibleTree, Press pressButton)
    : tree(accessibleTree), press(std::move(pressButton)), desktop{atspi::registryName, atspi::rootPath}
{
}

// Must stay the inverse of handleOf: handle 42 becomes the prefix followed by "42", and the
// application has the fixed root path instead of a number.
std::string ObjectServer::pathOf(HWND handle) const
{
    if (handle == applicationObject)
        return atspi::rootPath;
    return atspi::objectPathPrefix + std::to_string(handle);
}

ObjectReference ObjectServer::referenceTo(HWND handle) const
{
    return ObjectReference{busName, pathOf(handle)};
}

ObjectReference ObjectServer::nullReference() const
{
    return ObjectReference{busName, atspi::nullPath};
}

std::optional<HWND> ObjectServer::handleOf(std::string_view path) const
{
    if (path == atspi::rootPath)
        return applicationObject;
    const std::string_view prefix = atspi::objectPathPrefix;
    if (path.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view digits = path.substr(prefix.size());
    HWND handle = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), handle);
    // The whole rest of the path must be one decimal number that fits a handle. "42x" fails
    // because parsing stops early, and "042" because of its leading zero, so an object cannot be
    // reached under a second spelling of its path.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() || digits[0] == '0')
        return std::nullopt;
    return handle;
}

// Extents are kept relative to the window. The frame is the dialog itself or, for another object,
// its parent, whose placement turns them into screen coordinates. Coordinates 0 means the screen
// and 2 the parent; other values get the window-relative rectangle unchanged.
Rect ObjectServer::extentsOf(const Accessible& object, std::uint32_t coordinates) const
{
    Rect rect = object.extents;
    const Accessible* frame = object.role == Role::dialog ? &object : tree.find(object.parent);
    // The application has no place on the screen, and without a frame there is nothing to measure
    // from, so both get an empty rectangle.
    if (!frame || object.role == Role::application)
        return Rect{};
    if (coordinates == 2) {  // relative to the parent: a dialog's parent is the desktop
        if (object.role == Role::dialog)
            coordinates = 0;
        else
            return rect;
    }
    if (coordinates == 0) {
        // Where the window layer placed the window; the window manager may
        // have moved it since, which only the display could tell.
        rect.x += frame->placement.x;
        // Placement counts upwards from the bottom, the result downwards from the top. With
        // desktopTop 1080, placement.y 300 and cy 200, the window's top edge is at 1080 - 500 =
        // 580, and a control 10 below it is at 590.
        rect.y += desktopTop - (frame->placement.y + frame->placement.cy);
    }
    return rect;
}

// The order and types of these fields must match atspi::cacheItemSignature, under which
// answerCache opens its array. The AddAccessible signal sends the same struct, so a change here
// reaches both.
void ObjectServer::writeCacheItem(DBusWriter& writer, const Accessible& object) const
{
    DBusWriter item(writer, DBUS_TYPE_STRUCT, nullptr);
    item.reference(referenceTo(object.handle));
    item.reference(referenceTo(applicationObject));
    // The application is the root of our own tree, so its parent is the desktop object, which
    // lives on the registry's connection. The Parent property makes the same choice, and the two
    // must agree.
    item.reference(object.role == Role::application ? desktop : referenceTo(object.parent));
    item.int32(tree.indexInParent(object));
    item.int32(static_cast<std::int32_t>(object.children.size()));
    item.strings(interfacesOf(object));
    item.string(object.name);
    item.uint32(static_cast<std::uint32_t>(object.role));
    item.string(object.description);
    item.states(object.states);
    item.close();
}

// Entry point for a method call. The cache has a path of its own that names no object, so it is
// tested first; any other path must parse to a handle that is in the tree now. A malformed path
// and a vanished window get the same error.
DBusMessage* ObjectServer::answer(DBusMessage* call)
{
    const char* path = dbus_message_get_path(call);
    if (is(path, atspi::cachePath))
        return answerCache(call);
    const std::optional<HWND> handle = path ? handleOf(path) : std::nullopt;
    const Accessible* object = handle ? tree.find(*handle) : nullptr;
    if (!object)
        return errorReply(call, DBUS_ERROR_UNKNOWN_OBJECT, "no such object: the window is gone");
    return answerObject(call, *object);
}

DBusMessage* ObjectServer::answerObject(DBusMessage* call, const Accessible& object)
{
    const char* interface = dbus_message_get_interface(call);
    // Properties and Accessible are answered for every object, so they come before the check
    // against the object's own interfaces.
    if (is(interface, atspi::propertiesInterface))
        return answerProperties(call, object);
    if (is(interface, atspi::accessibleInterface))
        return answerAccessible(call, object);
    const std::vector<std::string> interfaces = interfacesOf(object);
    // The null test must come first, because find compares each std::string with this pointer. A
    // call that names no interface is refused here instead of being guessed from its member.
    if (!interface || std::find(interfaces.begin(), interfaces.end(), interface) == interfaces.end())
        return unknownMethod(call);
    if (is(interface, atspi::applicationInterface))
        return answerApplication(call);
    if (is(interface, atspi::componentInterface))
        return answerComponent(call, object);
    if (is(interface, atspi::textInterface))
        return answerText(call, object);
    if (is(interface, atspi::actionInterface))
        return answerAction(call, object);
    return unknownMethod(call);
}

// --- properties -----------------------------------------------------------------

namespace {

struct PropertyNames {
    const char* interface;
    std::vector<const char*> names;
};

// The names GetAll walks through, by interface; writeProperty supplies the values and is what Get
// asks. A new property therefore belongs in both places, or Get and GetAll will disagree.
const std::vector<PropertyNames>& propertyNames()
{
    static const std::vector<PropertyNames> names{
        {atspi::accessibleInterface, {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"}},
        {atspi::applicationInterface, {"ToolkitName", "Version", "AtspiVersion", "Id"}},
        {atspi::componentInterface, {}},
        {atspi::textInterface, {"CharacterCount", "CaretOffset"}},
        {atspi::actionInterface, {"NActions"}},
    };
    return names;
}

}  // namespace

// Writes the value as a variant and returns true, or writes nothing and returns false when the
// object has no such property. Callers rely on that: Get turns false into an error, and GetAll
// puts a value of its own in the gap. Running out of memory is not reported here but by the
// writer's ok().
bool ObjectServer::writeProperty(DBusWriter& writer, const Accessible& object, std::string_view interface,
                                 std::string_view name) const
{
    auto text = [&](std::string_view value) {
        writeVariant(writer, "s", [&](DBusWriter& v) { v.string(value); });
        return true;
    };
    auto number = [&](std::int32_t value) {
        writeVariant(writer, "i", [&](DBusWriter& v) { v.int32(value); });
        return true;
    };
    if (interface == atspi::accessibleInterface) {
        if (name == "Name")
            return text(object.name);
        if (name == "Description")
            return text(object.description);
        if (name == "Parent") {
            const ObjectReference parent = object.role == Role::application ? desktop : referenceTo(object.parent);
            writeVariant(writer, "(so)", [&](DBusWriter& v) { v.reference(parent); });
            return true;
        }
        if (name == "ChildCount")
            return number(static_cast<std::int32_t>(object.children.size()));
        if (name == "Locale")
            return text(userLocale());
        if (name == "AccessibleId" || name == "HelpText")
            return text("");
    } else if (interface == atspi::applicationInterface && object.role == Role::application) {
        if (name == "ToolkitName")
            return text("merivox2");
        if (name == "Version")
            return text(MERIVOX_VERSION);
        if (name == "AtspiVersion")
            return text("2.1");
        if (name == "Id")
            return number(applicationId);
    } else if (interface == atspi::textInterface && object.role == Role::label) {
        if (name == "CharacterCount")
            return number(static_cast<std::int32_t>(object.text.size()));
        if (name == "CaretOffset")
            return number(0);
    } else if (interface == atspi::actionInterface && object.role == Role::pushButton) {
        if (name == "NActions")
            return number(1);
    }
    return false;
}

DBusMessage* ObjectServer::answerProperties(DBusMessage* call, const Accessible& object)
{
    // After reading, these point into the call message, so they are valid only as long as it is
    // and must not be freed.
    const char* interface = nullptr;
    const char* name = nullptr;
    if (dbus_message_is_method_call(call, atspi::propertiesInterface, "Get")) {
        if (!readArguments(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name))
            return invalidArguments(call);
        bool known = false;
        // The fill function runs inside replyWith, so known is settled by the time it returns. A
        // null reply means memory ran out and is passed on as it is, without being mistaken for an
        // unknown property.
        DBusMessage* reply =
            replyWith(call, [&](DBusWriter& writer) { known = writeProperty(writer, object, interface, name); });
        if (reply && !known) {
            // An unknown property is an error, not a reply.
            dbus_message_unref(reply);
            return errorReply(call, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
        }
        return reply;
    }
    if (dbus_message_is_method_call(call, atspi::propertiesInterface, "GetAll")) {
        if (!readArguments(call, DBUS_TYPE_STRING, &interface))
            return invalidArguments(call);
        return replyWith(call, [&](DBusWriter& writer) {
            DBusWriter map(writer, DBUS_TYPE_ARRAY, "{sv}");
            // An interface that is not in the table matches nothing, and the reply is an empty
            // map.
            for (const PropertyNames& names : propertyNames()) {
                if (std::strcmp(names.interface, interface) != 0)
                    continue;
                for (const char* property : names.names) {
                    DBusWriter entry(map, DBUS_TYPE_DICT_ENTRY, nullptr);
                    entry.string(property);
                    // A dictionary entry must hold both a key and a value, so a refused property
                    // still gets a variant before the entry is closed.
                    if (!writeProperty(entry, object, interface, property))
                        writeVariant(entry, "s", [](DBusWriter& v) { v.string(""); });
                    entry.close();
                }
            }
            map.close();
        });
    }
    if (dbus_message_is_method_call(call, atspi::propertiesInterface, "Set")) {
        // The registry numbers the applications it knows through Id.
        DBusMessageIter arguments, value;
        // Read step by step because dbus_message_get_args cannot unpack a variant. Each type is
        // checked before its value is fetched, since dbus_message_iter_get_basic writes whatever
        // is there through the pointer it is given.
        if (!dbus_message_iter_init(call, &arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING)
            return invalidArguments(call);
        dbus_message_iter_get_basic(&arguments, &interface);
        if (!dbus_message_iter_next(&arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING)
            return invalidArguments(call);
        dbus_message_iter_get_basic(&arguments, &name);
        if (!dbus_message_iter_next(&arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_VARIANT)
            return invalidArguments(call);
        dbus_message_iter_recurse(&arguments, &value);
        // Id on the application object is the one property that can be set, and only with an
        // int32. Setting it to 7 makes later reads of Id return 7; any other well-formed Set gets
        // the read-only error.
        if (object.role == Role::application && is(interface, atspi::applicationInterface) && is(name, "Id")
            && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_INT32) {
            dbus_int32_t id = 0;
            dbus_message_iter_get_basic(&value, &id);
            applicationId = id;
            // An empty reply tells the caller that the value was taken.
            return replyWith(call, [](DBusWriter&) {});
        }
        return errorReply(call, DBUS_ERROR_PROPERTY_READ_ONLY, "this property cannot be set");
    }
    return unknownMethod(call);
}

// --- the cache: every object at once ----------------------------------------------

DBusMessage* ObjectServer::answerCache(DBusMessage* call)
{
    if (!dbus_message_is_method_call(call, atspi::cacheInterface, "GetItems"))
        return unknownMethod(call);
    return replyWith(call, [&](DBusWriter& writer) {
        DBusWriter items(writer, DBUS_TYPE_ARRAY, atspi::cacheItemSignature);
        // The whole tree goes into one reply, so a client can fill its cache without asking object
        // by object.
        for (const Accessible* object : tree.all())
            writeCacheItem(items, *object);
        items.close();
    });
}

// --- Accessible and Application -------------------------------------------------------

DBusMessage* ObjectServer::answerAccessible(DBusMessage* call, const Accessible& object)
{
    // Only the member is compared from here on, because answerObject has already matched the
    // interface.
    const char* member = dbus_message_get_member(call);
    if (is(member, "GetChildAtIndex")) {
        dbus_int32_t index = 0;
        if (!readArguments(call, DBUS_TYPE_INT32, &index))
            return invalidArguments(call);
        // An index out of range gets the null reference, not an error: with three children, 2
        // gives the last one, while 3 and -1 give the null path.
        const bool inRange = index >= 0 && static_cast<std::size_t>(index) < object.children.size();
        const ObjectReference child =
            inRange ? referenceTo(object.children[static_cast<std::size_t>(index)]) : nullReference();
        return replyWith(call, [&](DBusWriter& w) { w.reference(child); });
    }
    if (is(member, "GetChildren"))
        return replyWith(call, [&](DBusWriter& w) {
            DBusWriter array(w, DBUS_TYPE_ARRAY, "(so)");
            for (HWND child : object.children)
                array.reference(referenceTo(child));
            array.close();
        });
    if (is(member, "GetIndexInParent"))
        return replyWith(call, [&](DBusWriter& w) { w.int32(tree.indexInParent(object)); });
    if (is(member, "GetRelationSet"))
        return replyWith(call, [&](DBusWriter& w) {
            DBusWriter relations(w, DBUS_TYPE_ARRAY, "(ua(so))");
            // The pairs hold pointers, so the target lists are not copied. Relations without
            // targets are left out: an object described by two labels gives one struct with the
            // type number and two references, and an object with no relations gives an empty
            // array.
            for (const auto& [type, targets] : {std::pair{Relation::describedBy, &object.describedBy},
                                                std::pair{Relation::descriptionFor, &object.descriptionFor}}) {
                if (targets->empty())
                    continue;
                DBusWriter relation(relations, DBUS_TYPE_STRUCT, nullptr);
                relation.uint32(static_cast<std::uint32_t>(type));
                DBusWriter objects(relation, DBUS_TYPE_ARRAY, "(so)");
                for (HWND target : *targets)
                    objects.reference(referenceTo(target));
                // Containers close from the inside out; libdbus allows no appending to an outer
                // one while an inner one is open.
                objects.close();
                relation.close();
            }
            relations.close();
        });
    if (is(member, "GetRole"))
        return replyWith(call, [&](DBusWriter& w) { w.uint32(static_cast<std::uint32_t>(object.role)); });
    // Both members get the same untranslated name.
    if (is(member, "GetRoleName") || is(member, "GetLocalizedRoleName"))
        return replyWith(call, [&](DBusWriter& w) { w.string(roleName(object.role)); });
    if (is(member, "GetState"))
        return replyWith(call, [&](DBusWriter& w) { w.states(object.states); });
    if (is(member, "GetAttributes"))
        return replyWith(call, [](DBusWriter& w) { w.emptyStringMap(); });
    if (is(member, "GetApplication"))
        return replyWith(call, [&](DBusWriter& w) { w.reference(referenceTo(applicationObject)); });
    if (is(member, "GetInterfaces"))
        return replyWith(call, [&](DBusWriter& w) { w.strings(interfacesOf(object)); });
    return unknownMethod(call);
}

// Takes no object, because answerObject lets this interface through only for the application, the
// one role for which interfacesOf lists it.
DBusMessage* ObjectServer::answerApplication(DBusMessage* call)
{
    const char* member = dbus_message_get_member(call);
    if (is(member, "GetLocale"))
        return replyWith(call, [](DBusWriter& w) { w.string(userLocale()); });
    // No connections of our own beside the bus: clients talk to us through it.
    if (is(member, "GetApplicationBusAddress"))
        return replyWith(call, [](DBusWriter& w) { w.string(""); });
    // Both calls are simply acknowledged; no list of listeners is kept here.
    if (is(member, "RegisterEventListener") || is(member, "DeregisterEventListener"))
        return replyWith(call, [](DBusWriter&) {});
    return unknownMethod(call);
}

}  // namespace platform::a11y
