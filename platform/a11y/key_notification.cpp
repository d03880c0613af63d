// The key as a toolkit's bridge describes it to the registry: the device
// event (type, keysym, keycode, modifiers, time, text, whether it is text).
// The registry takes the keycode and modifiers as 16-bit numbers, (uinnisb),
// as the toolkits send them; the (uiuuisb) its introspection names is what
// it hands its listeners, and is refused as an argument.
#include "platform/a11y/key_notification.h"

#include "platform/a11y/atspi_names.h"
#include "platform/a11y/object_replies.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <string>

namespace platform::a11y {
namespace {

constexpr std::uint32_t keyPressedEvent = 0;
constexpr std::uint32_t keyReleasedEvent = 1;
constexpr std::uint32_t controlMask = 1U << 2;  // X's ControlMask

bool isControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

// What the key types, when it types a visible character (or any character
// with Control held); otherwise the keysym's name ("KP_Enter", "space"),
// as screen readers expect of a key that types nothing.
std::string eventText(const DisplayEvent::KeyStroke& stroke)
{
    const char32_t code = xkb_keysym_to_utf32(stroke.keysym);
    if (code != 0 && !isControl(code) && (code != U' ' || (stroke.modifiers & controlMask))) {
        std::array<char, 8> text{};
        if (xkb_keysym_to_utf8(stroke.keysym, text.data(), text.size()) > 0)
            return text.data();
    }
    std::array<char, 64> name{};
    if (xkb_keysym_get_name(stroke.keysym, name.data(), name.size()) > 0)
        return name.data();
    return {};
}

// Whether the event's text begins with a printable character.
bool startsPrintable(const std::string& text)
{
    return !text.empty() && static_cast<unsigned char>(text.front()) >= 0x20 && text.front() != 0x7f;
}

DBusMessage* notification(const DisplayEvent::KeyStroke& stroke)
{
    const std::string text = eventText(stroke);
    return filled(dbus_message_new_method_call(atspi::registryName, atspi::deviceEventControllerPath,
                                               atspi::deviceEventControllerInterface, "NotifyListenersSync"),
                  [&](DBusWriter& writer) {
                      DBusWriter event(writer, DBUS_TYPE_STRUCT, nullptr);
                      event.uint32(stroke.released ? keyReleasedEvent : keyPressedEvent)
                          .int32(static_cast<std::int32_t>(stroke.keysym))
                          .int16(static_cast<std::int16_t>(stroke.keycode))
                          .int16(static_cast<std::int16_t>(stroke.modifiers & 0xffffU))
                          .int32(static_cast<std::int32_t>(stroke.timeMs))
                          .string(text)
                          .boolean(startsPrintable(text));
                      event.close();
                  });
}

}  // namespace

bool keyConsumed(BusConnection& bus, const DisplayEvent::KeyStroke& stroke)
{
    if (!bus.connected())
        return false;
    DBusMessage* call = notification(stroke);
    if (!call)
        return false;
    DBusMessage* reply = bus.callBounded(call, keyVerdictTimeoutMs);
    if (!reply)
        return false;
    dbus_bool_t consumed = FALSE;
    const bool answered = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN
                          && readArguments(reply, DBUS_TYPE_BOOLEAN, &consumed);
    dbus_message_unref(reply);
    return answered && consumed;
}

}  // namespace platform::a11y
