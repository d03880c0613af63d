// Appending values to D-Bus messages, checked before libdbus sees them.
#include "platform/a11y/dbus_writer.h"

namespace platform::a11y {

DBusWriter::DBusWriter(DBusMessage* message)
{
    dbus_message_iter_init_append(message, &iter);
}

// A nested writer opens its container only while the outer writer is still good. If either fails,
// both are marked failed, so the failure climbs level by level to the writer on the message
// itself, where ok() is asked.
DBusWriter::DBusWriter(DBusWriter& outer, int type, const char* signature) : parent(&outer)
{
    good = outer.good && dbus_message_iter_open_container(&outer.iter, type, signature, &iter);
    if (!good)
        outer.good = false;
}

DBusWriter::~DBusWriter()
{
    // close() clears parent, so this runs only for a container that was never closed, for example
    // after an early return.
    if (parent) {
        dbus_message_iter_abandon_container_if_open(&parent->iter, &iter);
        parent->good = false;
    }
}

void DBusWriter::close()
{
    if (!parent)
        return;
    // An abandoned container leaves the message fit only for dropping, which is why the parent
    // must be marked failed as well.
    if (good)
        good = dbus_message_iter_close_container(&parent->iter, &iter);
    else
        dbus_message_iter_abandon_container_if_open(&parent->iter, &iter);
    if (!good)
        parent->good = false;
    parent = nullptr;
}

void DBusWriter::basic(int type, const void* value)
{
    // After the first failure nothing more is appended, so callers can chain appends and ask ok()
    // once at the end.
    if (good)
        good = dbus_message_iter_append_basic(&iter, type, value);
}

DBusWriter& DBusWriter::string(std::string_view text)
{
    // Our texts are made valid UTF-8 before they come here; anything else
    // (or a NUL inside) is sent as an empty string rather than crash.
    std::string copy(text);
    const char* value = copy.c_str();
    // The NUL test looks at the whole copy, because the UTF-8 check stops at the first NUL.
    if (copy.find('\0') != std::string::npos || !dbus_validate_utf8(value, nullptr))
        value = "";
    basic(DBUS_TYPE_STRING, &value);
    return *this;
}

DBusWriter& DBusWriter::int16(std::int16_t value)
{
    const dbus_int16_t v = value;
    basic(DBUS_TYPE_INT16, &v);
    return *this;
}

DBusWriter& DBusWriter::int32(std::int32_t value)
{
    const dbus_int32_t v = value;
    basic(DBUS_TYPE_INT32, &v);
    return *this;
}

DBusWriter& DBusWriter::uint32(std::uint32_t value)
{
    const dbus_uint32_t v = value;
    basic(DBUS_TYPE_UINT32, &v);
    return *this;
}

DBusWriter& DBusWriter::boolean(bool value)
{
    const dbus_bool_t v = value ? TRUE : FALSE;
    basic(DBUS_TYPE_BOOLEAN, &v);
    return *this;
}

DBusWriter& DBusWriter::number(double value)
{
    basic(DBUS_TYPE_DOUBLE, &value);
    return *this;
}

DBusWriter& DBusWriter::reference(const ObjectReference& object)
{
    DBusWriter pair(*this, DBUS_TYPE_STRUCT, nullptr);
    pair.string(object.bus);
    const char* path = object.path.c_str();
    // The path gets its own check, since libdbus treats an invalid object path as a caller's
    // error.
    if (!dbus_validate_path(path, nullptr))
        path = "/org/a11y/atspi/null";
    pair.basic(DBUS_TYPE_OBJECT_PATH, &path);
    pair.close();
    return *this;
}

DBusWriter& DBusWriter::strings(const std::vector<std::string>& texts)
{
    DBusWriter array(*this, DBUS_TYPE_ARRAY, "s");
    for (const std::string& text : texts)
        array.string(text);
    array.close();
    return *this;
}

DBusWriter& DBusWriter::states(std::uint64_t bits)
{
    DBusWriter array(*this, DBUS_TYPE_ARRAY, "u");
    // The low word goes first: a set with only bit 33 on is sent as 0, then 2.
    array.uint32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    array.uint32(static_cast<std::uint32_t>(bits >> 32));
    array.close();
    return *this;
}

DBusWriter& DBusWriter::emptyStringMap()
{
    DBusWriter map(*this, DBUS_TYPE_ARRAY, "{ss}");
    map.close();
    return *this;
}

}  // namespace platform::a11y
