// Arbitrary bytes as what a session bus sends: taken apart message by
// message by the wire decoding and its reply readers; then, whole, as the
// answer an in-process bus gives a real accessibility query (the bus's
// socket is ours, in a private folder, and is closed after the bytes, so
// that every query ends at once). The seeds begin with the bus's "OK" to
// the authentication and hold replies to the Hello (number 1), the two
// status questions (2 and 3) and the question for the address (4).
#include "platform/a11y/switch/accessibility_switch.h"
#include "platform/a11y/switch/dbus_wire.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace wire = platform::a11y::wire;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void decodeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        bool invalid = false;
        const auto size = wire::messageSize(bytes, invalid);
        if (invalid || !size)
            return;
        require(*size > 0, "a message takes bytes");
        if (*size > bytes.size())
            return;
        if (const auto message = wire::decode(bytes.substr(0, *size))) {
            wire::variantBoolean(*message);
            wire::firstString(*message);
        }
        bytes.remove_prefix(*size);
    }
}

// The bus's private folder, removed at the end of the run.
char busFolder[] = "/tmp/fuzz-session-bus-XXXXXX";

// The listening socket the query connects to, made once.
int busListener()
{
    static const int listener = [] {
        require(mkdtemp(busFolder) != nullptr, "a private folder");
        std::atexit([] { std::filesystem::remove_all(busFolder); });
        const std::string path = std::string(busFolder) + "/bus";
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::snprintf(where.sun_path, sizeof where.sun_path, "%s", path.c_str());
        require(fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && listen(fd, 4) == 0,
                "a bus socket");
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
        for (const char* name : {"AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_A11Y"})
            unsetenv(name);
        return fd;
    }();
    return listener;
}

void answerAll(int peer, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    shutdown(peer, SHUT_WR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    decodeAll(bytes);
    if (const auto whole = wire::decode(bytes)) {
        wire::variantBoolean(*whole);
        wire::firstString(*whole);
    }

    // A socket buffer holds far more than a seed; longer inputs are cut to it.
    const int listener = busListener();
    platform::a11y::SessionBus bus(platform::a11y::sessionBusAddress());  // connects at once
    platform::a11y::AccessibilityQuery query(bus);
    bus.flush();
    const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    require(peer >= 0, "the query connects");
    answerAll(peer, bytes.substr(0, 64 * 1024));
    if (const auto address = query.busAddress())
        require(address->starts_with("unix:"), "only a local socket's address is followed");
    close(peer);
    return 0;
}
