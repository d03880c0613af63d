// Small helpers for answering D-Bus method calls.
#pragma once

#include "platform/a11y/dbus_writer.h"

#include "platform/a11y/libdbus.h"

#include <functional>

namespace platform::a11y {

// The arguments of a call, as dbus_message_get_args reads them (pairs of a
// type and a pointer); false when they are not what the method takes.
template <typename... TypesAndPointers>
bool readArguments(DBusMessage* call, TypesAndPointers... typesAndPointers)
{
    DBusError error;
    dbus_error_init(&error);
    const bool read = dbus_message_get_args(call, &error, typesAndPointers..., DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    return read;
}

// The message with the body fill writes; null (the message dropped) when
// memory ran out, or when message is null.
DBusMessage* filled(DBusMessage* message, const std::function<void(DBusWriter&)>& fill);
// A reply whose body fill writes.
inline DBusMessage* replyWith(DBusMessage* call, const std::function<void(DBusWriter&)>& fill)
{
    return filled(dbus_message_new_method_return(call), fill);
}
DBusMessage* errorReply(DBusMessage* call, const char* name, const char* text);
inline DBusMessage* invalidArguments(DBusMessage* call)
{
    return errorReply(call, DBUS_ERROR_INVALID_ARGS, "the arguments are not the ones this method takes");
}
inline DBusMessage* unknownMethod(DBusMessage* call)
{
    return errorReply(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method on this object");
}

// A variant holding one value of the given signature.
void writeVariant(DBusWriter& writer, const char* signature, const std::function<void(DBusWriter&)>& fill);

}  // namespace platform::a11y
