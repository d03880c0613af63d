// The accessibility switch: the environment's switches first, then two
// questions to the session bus, on the short-lived connection of our own the
// program opens for its questions to the desktop.
#include "platform/a11y/switch/accessibility_switch.h"

#include "platform/a11y/switch/session_bus.h"

#include <cstdlib>
#include <cstring>

namespace platform::a11y {
namespace {

// Waiting for the session bus's answers holds the popup back at most this long.
constexpr std::chrono::milliseconds answerTimeout{500};

bool isSet(const char* variable, const char* value)
{
    const char* current = std::getenv(variable);
    return current && std::strcmp(current, value) == 0;
}

wire::MethodCall statusQuestion(const char* member, std::vector<std::string> arguments, const char* interface)
{
    wire::MethodCall call;
    call.destination = "org.a11y.Bus";
    call.path = "/org/a11y/bus";
    call.interface = interface;
    call.member = member;
    call.arguments = std::move(arguments);
    call.noAutoStart = true;
    return call;
}

// Only local sockets: an address that would make libdbus start a program or
// reach across the network is not followed.
bool onlyLocalSockets(std::string_view address)
{
    bool any = false;
    while (!address.empty()) {
        const std::size_t end = address.find(';');
        const std::string_view entry = address.substr(0, end);
        address = end == std::string_view::npos ? std::string_view() : address.substr(end + 1);
        if (entry.empty())
            continue;
        if (!unixSocketOf(entry))
            return false;
        any = true;
    }
    return any;
}

}  // namespace

bool environmentAllowsAccessibility()
{
    // The switches GTK honours: its bridge (NO_AT_BRIDGE=1) and GTK 4 (GTK_A11Y=none).
    return !isSet("NO_AT_BRIDGE", "1") && !isSet("GTK_A11Y", "none");
}

AccessibilityQuery::AccessibilityQuery(SessionBus& sessionBus) : bus(sessionBus)
{
    if (!environmentAllowsAccessibility() || !bus.connected())
        return;
    asked = true;
    const char* properties = "org.freedesktop.DBus.Properties";
    statusQuestions = bus.queue({statusQuestion("Get", {"org.a11y.Status", "IsEnabled"}, properties),
                                 statusQuestion("Get", {"org.a11y.Status", "ScreenReaderEnabled"}, properties)});
}

AccessibilityQuery::~AccessibilityQuery() = default;

std::optional<std::string> AccessibilityQuery::busAddress()
{
    if (!asked || !bus.connected())
        return std::nullopt;
    const auto deadline = SessionBus::Clock::now() + answerTimeout;
    bool enabled = false;
    for (const auto& reply : bus.collect(statusQuestions, deadline))
        enabled = enabled || (reply && wire::variantBoolean(*reply).value_or(false));
    if (!enabled)
        return std::nullopt;

    std::optional<std::string> address;
    if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"); given && *given)
        address = given;
    else if (const auto reply = bus.ask({statusQuestion("GetAddress", {}, "org.a11y.Bus")}, deadline); reply[0])
        address = wire::firstString(*reply[0]);
    if (!address || !onlyLocalSockets(*address))
        return std::nullopt;
    return address;
}

}  // namespace platform::a11y
