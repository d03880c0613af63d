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

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus
// in XDG_RUNTIME_DIR; empty when neither is set.
std::string sessionBusAddress();

class SessionBus {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the bus at address (a local socket connects at once or not).
    explicit SessionBus(std::string_view address);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool connected() const { return fd >= 0; }
    // Numbers the calls and keeps them to be sent with the next flush, so
    // that the questions of several askers go out in one write; returns
    // their numbers. The first also authenticates and says Hello.
    std::vector<std::uint32_t> queue(std::vector<wire::MethodCall> calls);
    // Sends what was queued, without waiting for the replies.
    void flush();
    // Both.
    std::vector<std::uint32_t> send(std::vector<wire::MethodCall> calls)
    {
        auto serials = queue(std::move(calls));
        flush();
        return serials;
    }
    // The replies to the calls sent with these numbers, in the same order,
    // read until all are in or the deadline passes (nullopt: no reply).
    // Sends what is still queued first. Replies to other calls read on the
    // way are kept for their own collect.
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
    std::string unsent;                  // queued calls
    std::vector<wire::Message> unclaimed;  // replies read while collecting others
    bool greeted = false;        // the authentication and Hello have been sent
    bool authenticated = false;  // the bus said OK
    std::uint32_t nextSerial = 1;
    std::uint32_t helloSerial = 0;
};

}  // namespace platform::a11y
