// The session bus, spoken to by hand: authenticate as this user (EXTERNAL),
// say Hello and ask, all in one write, then read until the answers are in.
#include "platform/a11y/switch/session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform::a11y {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value of an address, with its %XX escapes undone.
std::optional<std::string> unescape(std::string_view value)
{
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            plain.push_back(value[i]);
            continue;
        }
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = hexDigit(value[i + 1]);
        const int low = hexDigit(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        plain.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return plain;
}

std::string hexOf(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

// Replies kept for a later collect: more than the questions we ever ask.
constexpr std::size_t maxUnclaimed = 16;

int remainingMs(SessionBus::Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SessionBus::Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool waitFor(int fd, short events, SessionBus::Clock::time_point deadline)
{
    for (;;) {
        pollfd descriptor{fd, events, 0};
        const int ready = poll(&descriptor, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

std::string sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    // Where the user's bus listens when the session does not say.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string("unix:path=") + runtime + "/bus";
    return {};
}

std::optional<std::string> unixSocketOf(std::string_view address)
{
    while (!address.empty()) {
        const std::size_t end = address.find(';');
        std::string_view entry = address.substr(0, end);
        address = end == std::string_view::npos ? std::string_view() : address.substr(end + 1);
        if (entry.substr(0, 5) != "unix:")
            continue;
        entry.remove_prefix(5);
        while (!entry.empty()) {
            const std::size_t comma = entry.find(',');
            const std::string_view pair = entry.substr(0, comma);
            entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                continue;
            const std::string_view key = pair.substr(0, equals);
            if (key != "path" && key != "abstract")
                continue;
            auto value = unescape(pair.substr(equals + 1));
            if (!value || value->empty() || value->size() >= sizeof(sockaddr_un::sun_path))
                break;
            return key == "abstract" ? std::string(1, '\0') + *value : *value;
        }
    }
    return std::nullopt;
}

SessionBus::SessionBus(std::string_view address)
{
    const std::optional<std::string> socketPath = unixSocketOf(address);
    if (!socketPath)
        return;
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path, socketPath->data(), socketPath->size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath->size()
                                               + ((*socketPath)[0] == '\0' ? 0 : 1));
    // A local socket connects at once or not at all.
    const bool joined = connect(fd, reinterpret_cast<sockaddr*>(&where), length) == 0;
    // Only a bus of this user's own is asked anything.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (!joined || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != getuid())
        disconnect();
}

SessionBus::~SessionBus()
{
    disconnect();
}

void SessionBus::disconnect()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool SessionBus::writeAll(std::string_view bytes)
{
    // The socket buffer takes our few hundred bytes at once; a bus that does
    // not even read them is given no more than this.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(500);
    while (!bytes.empty() && fd >= 0) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        disconnect();
    }
    return fd >= 0;
}

bool SessionBus::readSome(Clock::time_point deadline)
{
    char buffer[4096];
    while (fd >= 0) {
        const ssize_t count = recv(fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            received.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN && waitFor(fd, POLLIN, deadline))
            continue;
        disconnect();  // the end of the stream, an error or the deadline
    }
    return false;
}

// The bus's answer to AUTH: "OK <guid>" lets the messages through.
bool SessionBus::takeAuthenticationReply(Clock::time_point deadline)
{
    while (!authenticated) {
        const std::size_t end = received.find("\r\n");
        if (end == std::string::npos) {
            if (received.size() > 512 || !readSome(deadline))
                return false;
            continue;
        }
        const bool accepted = received.compare(0, 3, "OK ") == 0;
        received.erase(0, end + 2);
        if (!accepted)
            return false;
        authenticated = true;
    }
    return true;
}

std::vector<std::uint32_t> SessionBus::queue(std::vector<wire::MethodCall> calls)
{
    std::vector<std::uint32_t> serials;
    std::string& request = unsent;
    if (!greeted) {
        // Pipelined as the protocol allows: the bus reads them in order.
        request.push_back('\0');
        request += "AUTH EXTERNAL " + hexOf(std::to_string(getuid())) + "\r\nBEGIN\r\n";
        wire::MethodCall hello;
        hello.serial = helloSerial = nextSerial++;
        hello.destination = "org.freedesktop.DBus";
        hello.path = "/org/freedesktop/DBus";
        hello.interface = "org.freedesktop.DBus";
        hello.member = "Hello";
        request += wire::encode(hello);
        greeted = true;
    }
    for (wire::MethodCall& call : calls) {
        call.serial = nextSerial++;
        serials.push_back(call.serial);
        request += wire::encode(call);
    }
    return serials;
}

void SessionBus::flush()
{
    if (!unsent.empty() && !writeAll(unsent))
        disconnect();
    unsent.clear();
}

std::vector<std::optional<wire::Message>> SessionBus::collect(const std::vector<std::uint32_t>& serials,
                                                              Clock::time_point deadline)
{
    std::vector<std::optional<wire::Message>> replies(serials.size());
    std::size_t missing = serials.size();
    // A reply read while another asker collected.
    const auto claim = [&](const wire::Message& message) {
        bool claimed = false;
        for (std::size_t i = 0; i < serials.size(); ++i)
            if (serials[i] == message.replySerial && !replies[i]) {
                replies[i] = message;
                --missing;
                claimed = true;
            }
        return claimed;
    };
    std::erase_if(unclaimed, claim);
    flush();
    if (missing > 0 && !takeAuthenticationReply(deadline))
        disconnect();
    while (missing > 0 && fd >= 0) {
        bool invalid = false;
        const std::optional<std::size_t> size = wire::messageSize(received, invalid);
        if (invalid) {
            disconnect();
            break;
        }
        if (!size || received.size() < *size) {
            readSome(deadline);
            continue;
        }
        const std::optional<wire::Message> message = wire::decode(std::string_view(received).substr(0, *size));
        received.erase(0, *size);
        if (!message) {
            disconnect();
            break;
        }
        // Only replies count: NameAcquired and the like are passed over, and
        // so is Hello's reply, whose number is not among ours.
        if (message->type != wire::MessageType::methodReturn && message->type != wire::MessageType::error)
            continue;
        // Kept for another collect: the few replies to our own questions.
        if (!claim(*message) && message->replySerial != helloSerial && message->replySerial < nextSerial
            && unclaimed.size() < maxUnclaimed)
            unclaimed.push_back(*message);
    }
    return replies;
}

}  // namespace platform::a11y
