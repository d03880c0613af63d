// The connection to the accessibility bus, on libdbus, driven from the
// display's one wait: libdbus says which descriptor it needs watched and for
// what, and works only when the wait says it may. No thread, no timer.
#pragma once

#include "platform/display.h"

#include "platform/a11y/libdbus.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::a11y {

class BusConnection {
public:
    // Answers a method call on one of the paths we serve (null: no reply).
    using CallHandler = std::function<DBusMessage*(DBusMessage* call)>;
    using ReplyHandler = std::function<void(DBusMessage* reply)>;

    // Connects to the bus at address and registers with it, waiting at most
    // about a second; null (after one line on stderr) when that fails.
    static std::unique_ptr<BusConnection> open(const std::string& address, CallHandler handler);
    // Sends what is still queued (waiting a bounded time), then closes.
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    const std::string& uniqueName() const { return name; }
    bool connected() const { return !lost; }

    // Queues a message (taking it over); it goes out as the socket allows.
    void send(DBusMessage* message);
    // Sends a method call whose reply comes to onReply when the wait reads it.
    void call(DBusMessage* message, ReplyHandler onReply);
    // Sends a method call (taking it over) and waits at most timeoutMs for
    // its reply, serving the bus meanwhile (the peer may call us back
    // before it answers). Returns the reply for the caller to unref, or null
    // at the bound or when the bus is lost; a late reply is dropped.
    DBusMessage* callBounded(DBusMessage* message, int timeoutMs);

    // What the coming wait must watch, and the work after it.
    WaitSource::Watch watch() const;
    void work(bool readable, bool writable);

private:
    BusConnection(DBusConnection* connection, CallHandler handler);
    bool registerPaths();
    void dispatch();
    void flushBounded();

    static dbus_bool_t addWatch(DBusWatch* watch, void* self);
    static void removeWatch(DBusWatch* watch, void* self);
    static void toggleWatch(DBusWatch* watch, void* self);
    static DBusHandlerResult onMessage(DBusConnection* connection, DBusMessage* message, void* self);
    static DBusHandlerResult onFilter(DBusConnection* connection, DBusMessage* message, void* self);

    DBusConnection* connection;
    CallHandler handler;
    std::string name;
    std::vector<DBusWatch*> watches;
    std::map<dbus_uint32_t, ReplyHandler> pendingReplies;
    bool lost = false;
};

}  // namespace platform::a11y
