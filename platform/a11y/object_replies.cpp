/*
 * Builds message bodies through a callback and lets a message out only when its writer is still
 * good at the end, so callers get a complete message or null.
 */
#include "platform/a11y/object_replies.h"

namespace platform::a11y {

DBusMessage* filled(DBusMessage* message, const std::function<void(DBusWriter&)>& fill)
{
    if (!message)
        return nullptr;
    bool complete = false;
    {
        DBusWriter writer(message);
        fill(writer);
        // Read after fill returns, when its nested writers have passed any failure up.
        complete = writer.ok();
    }
    if (complete)
        return message;
    dbus_message_unref(message);
    return nullptr;
}

DBusMessage* errorReply(DBusMessage* call, const char* name, const char* text)
{
    return dbus_message_new_error(call, name, text);
}

void writeVariant(DBusWriter& writer, const char* signature, const std::function<void(DBusWriter&)>& fill)
{
    DBusWriter variant(writer, DBUS_TYPE_VARIANT, signature);
    fill(variant);
    variant.close();
}

}  // namespace platform::a11y
