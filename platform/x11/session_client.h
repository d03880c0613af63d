// Membership of the user's X session (XSMP), when SESSION_MANAGER names a
// session manager: the client id it gives goes into SM_CLIENT_ID on the
// client leader, and its requests are answered as a popup should: never
// restarted with the session, nothing to save, and ended (as if closed)
// when the session ends. libSM is loaded only then, so a popup outside such
// a session neither loads nor needs it.
#pragma once

#include <memory>
#include <string>

namespace platform::x11 {

class SessionClient {
public:
    // Null when there is no session manager to join, or it cannot be joined.
    static std::unique_ptr<SessionClient> join();
    ~SessionClient();
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    const std::string& clientId() const { return id; }
    // The connection to wait on; -1 once it has broken.
    int fd() const;
    // Handles what the session manager sent.
    void process();
    // The session manager asked the popup to end.
    bool ending() const { return dieRequested; }

    struct Library;

private:
    SessionClient() = default;
    void leave();

    std::unique_ptr<Library> library;
    void* connection = nullptr;  // SmcConn
    std::string id;
    bool dieRequested = false;
};

}  // namespace platform::x11
