#include "platform/x11/startup_notification.h"
#include "platform/shown_text/text_decoding.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

// Launchers make ids of a few dozen bytes; anything far longer is not one.
constexpr std::size_t longestStartupId = 1024;
constexpr std::size_t bytesPerMessage = 20;

bool validUtf8(std::string_view text)
{
    // Bytes that do not survive decoding and re-encoding unchanged are rejected.
    return toUtf8(decodeText(text)) == text;
}

}  // namespace

std::optional<std::string> takeStartupId()
{
    const char* value = std::getenv("DESKTOP_STARTUP_ID");
    if (!value)
        return std::nullopt;
    std::string id = value;
    // Comes after the copy, because getenv's pointer refers to the environment itself, and before
    // the checks, so that a rejected id is removed too.
    unsetenv("DESKTOP_STARTUP_ID");
    if (id.empty() || id.size() > longestStartupId || !validUtf8(id))
        return std::nullopt;
    return id;
}

std::optional<std::uint32_t> launchTime(std::string_view startupId)
{
    constexpr std::string_view marker = "_TIME";
    // The last marker counts: "a_TIME1_TIME250" gives 250.
    const std::size_t at = startupId.rfind(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = startupId.substr(at + marker.size());
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t time = 0;
    // from_chars reports overflow, so 4294967296 yields nothing rather than a wrapped time.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    // 0 is CurrentTime, which says nothing about when the launch happened.
    if (error != std::errc{} || end != digits.data() + digits.size() || time == 0)
        return std::nullopt;
    return time;
}

std::string startupRemoveMessage(std::string_view startupId)
{
    std::string message = "remove: ID=\"";
    for (char c : startupId) {
        if (c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    message += '"';
    return message;
}

void sendStartupMessage(Connection& connection, Window from, std::string_view message)
{
    const Atoms& atoms = connection.atoms();
    // The terminating NUL travels too: it ends the message for the receiver.
    std::string text(message);
    text += '\0';
    // A 10-byte id without escapes makes 23 bytes of text, 24 with the NUL: a begin event carrying
    // 20 bytes, then one carrying 4, its remaining data left zero by event{}.
    for (std::size_t offset = 0; offset < text.size(); offset += bytesPerMessage) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = from;
        event.xclient.message_type = offset == 0 ? atoms.netStartupInfoBegin : atoms.netStartupInfo;
        event.xclient.format = 8;
        const std::size_t count = std::min(bytesPerMessage, text.size() - offset);
        std::memcpy(event.xclient.data.b, text.data() + offset, count);
        XSendEvent(connection.display(), connection.root(), False, PropertyChangeMask, &event);
    }
}

}  // namespace platform::x11
