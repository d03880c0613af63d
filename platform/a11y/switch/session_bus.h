// A few questions to the session bus before anything is loaded, on one
// connection of our own: no D-Bus library, a bounded wait, and nothing left
// behind. Only unix sockets whose peer runs as this user are spoken to.
#pragma once

#include "platform/a11y/switch/dbus_wire.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::a11y {

// The unix socket of a bus address ("unix:path=..." or "unix:abstract=...",
// the first of several separated by ";"): the sockaddr path, a leading NUL
// for an abstract one. Nothing for other transports.
std::optional<std::string> unixSocketOf(std::string_view address);

class SessionBus {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the bus at address (a local socket connects at once or not).
    explicit SessionBus(std::string_view address);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool connected() const { return fd >= 0; }
    // Sends the calls, numbering them, without waiting for their replies;
    // returns their numbers. The first send also authenticates and says Hello.
    std::vector<std::uint32_t> send(std::vector<wire::MethodCall> calls);
    // The replies to the calls sent with these numbers, in the same order,
    // read until all are in or the deadline passes (nullopt: no reply).
    std::vector<std::optional<wire::Message>> collect(const std::vector<std::uint32_t>& serials,
                                                      Clock::time_point deadline);
    // Both, for questions that are answered before anything else happens.
    std::vector<std::optional<wire::Message>> ask(std::vector<wire::MethodCall> calls, Clock::time_point deadline)
    {
        return collect(send(std::move(calls)), deadline);
    }

private:
    bool writeAll(std::string_view bytes);
    bool readSome(Clock::time_point deadline);
    bool takeAuthenticationReply(Clock::time_point deadline);
    void disconnect();

    int fd = -1;
    std::string received;
    bool greeted = false;        // the authentication and Hello have been sent
    bool authenticated = false;  // the bus said OK
    std::uint32_t nextSerial = 1;
};

}  // namespace platform::a11y
