// The accessibility bus connection: opening it, serving our paths, and
// letting libdbus read and write only when the display's wait allows.
#include "platform/a11y/bus_connection.h"

#include "platform/a11y/atspi_names.h"
#include "platform/messages/messages.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace platform::a11y {
namespace {

// Bounds against a bus that stops answering; a healthy one answers in microseconds.
constexpr int helloTimeoutMs = 1000;
// One budget for the whole closing flush, not for each message: flushBounded computes its deadline
// once, before its loop.
constexpr int closingFlushMs = 500;

// Deadlines are measured on the steady clock, so setting the system time can neither stretch nor
// cut short a wait.
std::int64_t monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Hello, by hand, so that the wait for its answer is bounded.
bool sayHello(DBusConnection* connection, std::string& name)
{
    // The watch functions are not installed yet at this point, so the blocking call lets libdbus
    // do its own waiting, bounded by helloTimeoutMs.
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (!hello)
        return false;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, hello, helloTimeoutMs, &error);
    dbus_message_unref(hello);
    const char* unique = nullptr;
    const bool answered = reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID);
    if (answered) {
        // The string belongs to the reply, so it is copied before the reply is released below.
        name = unique;
        // libdbus records the unique name itself only when it sends the Hello; after a Hello by
        // hand it has to be told.
        dbus_bus_set_unique_name(connection, unique);
    } else {
        std::fprintf(stderr, translated("merivox2: no accessibility: the accessibility bus did not answer: %s\n"),
                     error.message ? error.message : "no reply");
    }
    if (reply)
        dbus_message_unref(reply);
    dbus_error_free(&error);
    return answered;
}

}  // namespace

std::unique_ptr<BusConnection> BusConnection::open(const std::string& address, CallHandler handler)
{
    // libdbus must leave the process's signal handling as it is.
    dbus_connection_set_change_sigpipe(FALSE);
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other libdbus users in the process, which is what
    // entitles the destructor to close it.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (!connection) {
        std::fprintf(stderr, translated("merivox2: no accessibility: cannot connect to the accessibility bus: %s\n"),
                     error.message ? error.message : "unknown error");
        dbus_error_free(&error);
        return nullptr;
    }
    // A lost bus must not end the process; onFilter sees the disconnection and marks the
    // connection lost instead.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // From here the object owns the connection, so a failure below closes it through the
    // destructor. If Hello failed, no watch was ever added, so watch() has no descriptor to offer
    // and the flush does not wait.
    std::unique_ptr<BusConnection> bus(new BusConnection(connection, std::move(handler)));
    if (!sayHello(connection, bus->name) || !bus->registerPaths())
        return nullptr;
    return bus;
}

BusConnection::BusConnection(DBusConnection* opened, CallHandler onCall)
    : connection(opened), handler(std::move(onCall))
{
}

BusConnection::~BusConnection()
{
    // The flush waits through our list of watches, so it has to run before the watch functions are
    // taken away.
    flushBounded();
    dbus_connection_set_watch_functions(connection, nullptr, nullptr, nullptr, nullptr, nullptr);
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

bool BusConnection::registerPaths()
{
    // libdbus keeps the bare this pointer in every registration below, so the object must stay at
    // one address; open() creates it on the heap and copying is deleted.
    static const DBusObjectPathVTable paths{nullptr, &BusConnection::onMessage, nullptr, nullptr, nullptr, nullptr};
    // The fallback serves the base path and everything beneath it. The cache path lies outside
    // that subtree and needs its own registration. Each step returns false when memory runs out,
    // which ends the chain and makes open() fail.
    return dbus_connection_register_fallback(connection, atspi::objectPathBase, &paths, this)
           && dbus_connection_register_object_path(connection, atspi::cachePath, &paths, this)
           && dbus_connection_add_filter(connection, &BusConnection::onFilter, this, nullptr)
           && dbus_connection_set_watch_functions(connection, &BusConnection::addWatch, &BusConnection::removeWatch,
                                                  &BusConnection::toggleWatch, this, nullptr);
}

void BusConnection::send(DBusMessage* message)
{
    // The message is consumed in every case: the queue holds its own reference, and on a lost
    // connection the message is just released.
    if (!lost)
        dbus_connection_send(connection, message, nullptr);
    dbus_message_unref(message);
}

void BusConnection::call(DBusMessage* message, ReplyHandler onReply)
{
    dbus_uint32_t serial = 0;
    // The serial given to the outgoing call is the key by which onFilter finds the handler again.
    // If the bus is lost or the send fails, onReply is dropped without being called, so callers
    // cannot count on it running.
    if (!lost && dbus_connection_send(connection, message, &serial))
        pendingReplies[serial] = std::move(onReply);
    dbus_message_unref(message);
}

DBusMessage* BusConnection::callBounded(DBusMessage* message, int timeoutMs)
{
    dbus_uint32_t serial = 0;
    const bool sent = !lost && dbus_connection_send(connection, message, &serial);
    dbus_message_unref(message);
    if (!sent)
        return nullptr;
    DBusMessage* reply = nullptr;
    // The handler writes to a local variable of this function, so it must not outlive the call.
    // The extra reference keeps the answer alive after libdbus has finished dispatching it. An
    // error reply arrives here too and is returned like any other.
    pendingReplies[serial] = [&reply](DBusMessage* answer) { reply = dbus_message_ref(answer); };
    const std::int64_t deadline = monotonicMs() + timeoutMs;
    // Tries to write at once, so that the call need not wait for a first poll.
    work(false, true);
    while (!reply && !lost) {
        const WaitSource::Watch wanted = watch();
        const std::int64_t now = monotonicMs();
        if (wanted.fd < 0 || now >= deadline)
            break;
        pollfd descriptor{wanted.fd, static_cast<short>((wanted.input ? POLLIN : 0) | (wanted.output ? POLLOUT : 0)),
                          0};
        // The timeout is what remains of the budget: with timeoutMs 100 and 30 ms already spent,
        // poll gets 70. An interrupted poll goes round the loop again with the smaller remainder.
        const int ready = poll(&descriptor, 1, static_cast<int>(deadline - now));
        if (ready < 0 && errno != EINTR)
            break;
        // A hang-up or socket error is passed on as readable, so that libdbus reads, notices the
        // end of the connection and reports it to onFilter, which ends this loop through lost.
        if (ready > 0)
            work((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0, (descriptor.revents & POLLOUT) != 0);
    }
    // After a timeout the handler is still registered and refers to the local reply; without this
    // a late answer would write to a dead stack frame. After an answer there is nothing left to
    // erase.
    pendingReplies.erase(serial);
    return reply;
}

// --- the wait -------------------------------------------------------------------

WaitSource::Watch BusConnection::watch() const
{
    WaitSource::Watch wanted;
    if (lost)
        return wanted;
    for (DBusWatch* watch : watches) {
        if (!dbus_watch_get_enabled(watch))
            continue;
        const int fd = dbus_watch_get_unix_fd(watch);
        if (wanted.fd >= 0 && fd != wanted.fd)
            continue;  // a socket transport has one descriptor
        wanted.fd = fd;
        const unsigned flags = dbus_watch_get_flags(watch);
        // Separate watches for reading and writing on the same descriptor are merged into one
        // request with both flags.
        wanted.input = wanted.input || (flags & DBUS_WATCH_READABLE);
        wanted.output = wanted.output || (flags & DBUS_WATCH_WRITABLE);
    }
    return wanted;
}

void BusConnection::work(bool readable, bool writable)
{
    if (lost)
        return;
    // Handling a watch may add or remove watches: work from a copy.
    const std::vector<DBusWatch*> current = watches;
    for (DBusWatch* watch : current) {
        // The search comes first because a watch removed by an earlier turn may already be freed:
        // its pointer may be compared but not passed to libdbus.
        if (std::find(watches.begin(), watches.end(), watch) == watches.end() || !dbus_watch_get_enabled(watch))
            continue;
        const unsigned flags = dbus_watch_get_flags(watch);
        unsigned ready = 0;
        if (readable && (flags & DBUS_WATCH_READABLE))
            ready |= DBUS_WATCH_READABLE;
        if (writable && (flags & DBUS_WATCH_WRITABLE))
            ready |= DBUS_WATCH_WRITABLE;
        if (ready)
            dbus_watch_handle(watch, ready);
    }
    // Handling the watches only moves bytes and queues messages; the handlers run from here. It is
    // done even when no watch was ready, so messages already queued are not left waiting.
    dispatch();
}

void BusConnection::dispatch()
{
    // Each call delivers at most one message, hence the loop. Testing lost first stops it as soon
    // as onFilter has seen the disconnection.
    while (!lost && dbus_connection_dispatch(connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

void BusConnection::flushBounded()
{
    const std::int64_t deadline = monotonicMs() + closingFlushMs;
    while (!lost && dbus_connection_has_messages_to_send(connection)) {
        const WaitSource::Watch wanted = watch();
        const std::int64_t now = monotonicMs();
        if (wanted.fd < 0 || now >= deadline)
            return;
        pollfd descriptor{wanted.fd, POLLOUT, 0};
        // A timeout, an error and an interrupting signal all end the flush; what is still queued
        // is then given up.
        if (poll(&descriptor, 1, static_cast<int>(deadline - now)) <= 0)
            return;
        // This dispatches as well as writes, so a call that was already received can still reach
        // the handler during destruction. Whatever the handler refers to must outlive the
        // connection.
        work(false, true);
    }
}

// --- libdbus's calls ------------------------------------------------------------------

dbus_bool_t BusConnection::addWatch(DBusWatch* watch, void* self)
{
    static_cast<BusConnection*>(self)->watches.push_back(watch);
    return TRUE;
}

void BusConnection::removeWatch(DBusWatch* watch, void* self)
{
    auto& watches = static_cast<BusConnection*>(self)->watches;
    watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
}

void BusConnection::toggleWatch(DBusWatch*, void*)
{
    // watch() asks libdbus which watches are enabled before every wait.
}

DBusHandlerResult BusConnection::onMessage(DBusConnection*, DBusMessage* message, void* self)
{
    auto* bus = static_cast<BusConnection*>(self);
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    DBusMessage* reply = bus->handler(message);
    if (!reply)
        return DBUS_HANDLER_RESULT_NEED_MEMORY;
    // A call marked as wanting no reply has still been carried out by the handler; just its answer
    // is thrown away.
    if (dbus_message_get_no_reply(message))
        dbus_message_unref(reply);
    else
        bus->send(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

DBusHandlerResult BusConnection::onFilter(DBusConnection*, DBusMessage* message, void* self)
{
    auto* bus = static_cast<BusConnection*>(self);
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
        // The bus went away: the popup goes on without it.
        bus->lost = true;
        // Handlers still waiting are discarded without being called; callBounded leaves its loop
        // because lost is set.
        bus->pendingReplies.clear();
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    const int type = dbus_message_get_type(message);
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
        // Filters run before the path handlers, so replies are matched here first. One whose
        // serial is no longer listed, such as a late answer to callBounded, falls through
        // unhandled.
        auto pending = bus->pendingReplies.find(dbus_message_get_reply_serial(message));
        if (pending != bus->pendingReplies.end()) {
            // Moved out and erased before it runs, because the handler may itself send calls and
            // change the map, and must not be destroyed while it is executing.
            ReplyHandler onReply = std::move(pending->second);
            bus->pendingReplies.erase(pending);
            onReply(message);
            return DBUS_HANDLER_RESULT_HANDLED;
        }
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace platform::a11y
