/*
 * Opens the Wayland connection, binds the globals the popup can use and keeps a record of what
 * each output says of itself. Asking and waiting are split: connect sends the registry request and
 * a sync, and learnGlobals dispatches until that sync is answered; onSeats and learnOutputs do the
 * same for what outputs say. Events come in through static listener tables whose data pointer is
 * the Connection or one Output, so both must keep their address while their proxies live. When the
 * connection fails later on, markLost reports it once and sets the flag that stops further waiting
 * here.
 */
#include "platform/wayland/connection.h"
#include "platform/shown_text/shown_text.h"
#include "platform/messages/messages.h"

#include <wayland/cursor-shape-v1-client.h>
#include <wayland/fractional-scale-v1-client.h>
#include <wayland/viewporter-client.h>
#include <wayland/wlr-layer-shell-unstable-v1-client.h>
#include <wayland/xdg-activation-v1-client.h>
#include <wayland/xdg-decoration-unstable-v1-client.h>
#include <wayland/xdg-output-unstable-v1-client.h>
#include <wayland/xdg-shell-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::wayland {
namespace {

// Used for messages only: wl_display_connect reads the environment for itself. Unset and empty
// both give the default name.
std::string displayName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? printableText(name) : "wayland-0";  // outside text, named on stderr
}

// Why wl_display_connect cannot find the compositor's socket before it is
// called, or nullptr. Without a socket handed over (WAYLAND_SOCKET) or an
// absolute WAYLAND_DISPLAY, libwayland looks in XDG_RUNTIME_DIR, and when
// that is missing or relative it writes a line of its own to stderr before
// failing: the popup says it in its one line instead.
const char* socketNotFindable()
{
    // A handed-over socket is an already open descriptor, so no path has to be built and the other
    // variables do not matter.
    if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket && *socket)
        return nullptr;
    if (const char* name = std::getenv("WAYLAND_DISPLAY"); name && *name == '/')
        return nullptr;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty value counts as not set.
    if (!runtime || !*runtime)
        return translated("XDG_RUNTIME_DIR is not set");
    if (*runtime != '/')
        return translated("XDG_RUNTIME_DIR is not an absolute path");
    return nullptr;
}

// Binds at the lower of the two versions: offered 3 and wanted 4 gives 3. Asking for more than is
// offered is a protocol error that ends the connection, and going beyond wanted could bring events
// the listener tables have no entry for. The cast is unchecked, so Proxy and interface must name
// the same type.
template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// --- xdg_wm_base: a ping unanswered makes the compositor call us hung ----------

void ping(void*, xdg_wm_base* base, std::uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wmBaseListener{.ping = ping};

// --- outputs ----------------------------------------------------------------------

void outputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t transform)
{
    // Kept because the mode is given as the panel's own, before rotation; width and height swap
    // its sides by this.
    static_cast<Output*>(data)->transform = transform;
}

void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t)
{
    // A compositor may list modes that are not in use; those must not overwrite the current one.
    if (!(flags & WL_OUTPUT_MODE_CURRENT))
        return;
    auto* output = static_cast<Output*>(data);
    output->modeWidth = width;
    output->modeHeight = height;
}

void outputScale(void* data, wl_output*, std::int32_t factor)
{
    // Kept at 1 or more, so that sizes can be divided by it.
    static_cast<Output*>(data)->scale = std::max(1, factor);
}

// Scale and size arrive in pieces; "done" says they are whole.
void outputDone(void* data, wl_output*)
{
    // The callback may be unset; the values then simply stay in the Output until somebody reads
    // them.
    Connection* owner = static_cast<Output*>(data)->owner;
    if (owner->outputsChanged)
        owner->outputsChanged();
}
// Outputs are bound up to version 4, which sends name and description. The handlers are empty but
// must exist, since libwayland aborts on an event whose listener entry is null.
void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener{
    .geometry = outputGeometry,
    .mode = outputMode,
    .done = outputDone,
    .scale = outputScale,
    .name = outputName,
    .description = outputDescription,
};

void logicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}

// This size already has scale and rotation applied, which is why width and height prefer it to the
// mode.
void logicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height)
{
    auto* output = static_cast<Output*>(data);
    output->logicalWidth = width;
    output->logicalHeight = height;
}

// From version 3 of xdg-output the compositor may send only wl_output's done, so both done
// handlers lead to the same callback.
void describedDone(void* data, zxdg_output_v1*)
{
    Connection* owner = static_cast<Output*>(data)->owner;
    if (owner->outputsChanged)
        owner->outputsChanged();
}
void describedName(void*, zxdg_output_v1*, const char*) {}
void describedDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener describedListener{
    .logical_position = logicalPosition,
    .logical_size = logicalSize,
    .done = describedDone,
    .name = describedName,
    .description = describedDescription,
};

// Release tells the compositor too, where the object is new enough to know it.
void releaseOutput(wl_output* output)
{
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

// Only quarter turns swap the sides; a half turn or a plain flip leaves width and height as they
// are.
bool turnedSideways(std::int32_t transform)
{
    return transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270
           || transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

}  // namespace

// Without a logical size it is worked out from the mode: 3840x2160 turned by 90 degrees at scale 2
// gives 2160 / 2 = 1080 wide and 3840 / 2 = 1920 high. Before any mode is known the result is 0,
// which callers must expect.
std::int32_t Output::width() const
{
    if (logicalWidth > 0)
        return logicalWidth;
    return (turnedSideways(transform) ? modeHeight : modeWidth) / std::max(1, scale);
}

std::int32_t Output::height() const
{
    if (logicalHeight > 0)
        return logicalHeight;
    return (turnedSideways(transform) ? modeWidth : modeHeight) / std::max(1, scale);
}

// --- the connection ------------------------------------------------------------------

std::unique_ptr<Connection> Connection::connect()
{
    // Asked before libwayland gets the chance to print its own line.
    if (const char* reason = socketNotFindable()) {
        std::fprintf(stderr, translated("merivox2: cannot connect to the Wayland compositor %s: %s\n"),
                     displayName().c_str(), reason);
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        // Saved at once, because the calls that build the message may change errno.
        const int reason = errno;
        std::fprintf(stderr, translated("merivox2: cannot connect to the Wayland compositor %s: %s\n"),
                     displayName().c_str(), std::strerror(reason));
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(display));
    // Static because libwayland keeps the pointer to the table, not a copy. The data pointer stays
    // good after the return, as moving the unique_ptr does not move the Connection.
    static const wl_registry_listener registryListener{.global = global, .global_remove = globalRemove};
    wl_registry_add_listener(connection->registry, &registryListener, connection.get());
    // The globals come before the answer to this sync, in one piece, so
    // that they are bound only once all of them are known.
    connection->ask(connection->globalsAsked);
    wl_display_flush(display);  // a full socket now is found out while waiting for the answer
    return connection;
}

bool Connection::learnGlobals()
{
    const std::string name = displayName();
    if (!awaitAnswer(globalsAsked)) {
        std::fprintf(stderr, translated("merivox2: the Wayland compositor %s does not answer\n"), name.c_str());
        return false;
    }
    // Names the first one lacking, in this order. The other globals are optional and stay null
    // when not offered, so their users have to check.
    const char* missing = !compositor ? "wl_compositor" : !shm ? "wl_shm" : !wmBase ? "xdg_wm_base" : nullptr;
    if (missing) {
        std::fprintf(stderr, translated("merivox2: the Wayland compositor %s offers no %s\n"), name.c_str(), missing);
        return false;
    }
    return true;
}

// Takes over the display, which the destructor disconnects. The registry request is only queued
// here; globals arrive once events are dispatched.
Connection::Connection(wl_display* display) : dpy(display)
{
    registry = wl_display_get_registry(dpy);
}

Connection::~Connection()
{
    // A pointer still set means its answer never came; an answered callback has destroyed itself
    // and cleared the slot.
    for (wl_callback* asked : {globalsAsked, outputsAsked})
        if (asked)
            wl_callback_destroy(asked);
    // Each object is destroyed on the client side (a lost connection sends
    // nothing more); the compositor drops its side with the connection.
    for (auto& output : outputs) {
        if (output->described)
            zxdg_output_v1_destroy(output->described);
        releaseOutput(output->output);
    }
    // Generated protocol types are all wl_proxy underneath, so one cast serves for each of them.
    // Optional globals may be null.
    auto destroy = [](auto* proxy) {
        if (proxy)
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(proxy));
    };
    destroy(activation);
    destroy(outputManager);
    destroy(layerShell);
    destroy(cursorShapes);
    destroy(fractionalScale);
    destroy(viewporter);
    destroy(decorations);
    destroy(wmBase);
    destroy(shm);
    destroy(compositor);
    destroy(registry);
    // Sends the output releases queued above, which have no one to go to once the connection is
    // lost.
    if (!connectionLost)
        wl_display_flush(dpy);
    wl_display_disconnect(dpy);
}

void Connection::markLost()
{
    if (connectionLost)
        return;
    connectionLost = true;
    const int error = wl_display_get_error(dpy);
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    // Only a protocol error can name the interface at fault; every other failure gets the general
    // line.
    if (error == EPROTO && wl_display_get_protocol_error(dpy, &interface, &id) != 0 && interface)
        std::fprintf(stderr, translated("merivox2: the Wayland compositor refused a request (%s); the popup ends\n"),
                     interface->name);
    else
        std::fputs(translated("merivox2: the Wayland compositor went away; the popup ends\n"), stderr);
}

// A call can fail for reasons of its own; only an error recorded on the display, which is
// permanent, counts as a loss.
bool Connection::checkLost()
{
    if (!connectionLost && wl_display_get_error(dpy) != 0)
        markLost();
    return connectionLost;
}

void Connection::onSeats(SeatAdded added, GlobalRemoved removed)
{
    seatAdded = std::move(added);
    seatRemoved = std::move(removed);
    // Bound only now that their events have a listener: what a seat says
    // before that would be lost.
    for (auto [name, version] : pendingSeats)
        seatAdded(name, bind<wl_seat>(registry, name, wl_seat_interface, version, 7));
    pendingSeats.clear();
    // What the outputs and seats say of themselves, now that someone
    // listens, comes before the answer to this sync.
    ask(outputsAsked);
    // EAGAIN means the socket is full: the rest stays queued for a later flush and nothing is
    // lost.
    if (wl_display_flush(dpy) < 0 && errno != EAGAIN)
        markLost();
}

// Waits only the first time: afterwards outputsAsked is null and it returns at once, so it can be
// called before every measurement. Waiting dispatches events, so outputs, seats and callbacks may
// change during the call.
void Connection::learnOutputs()
{
    if (!connectionLost && !awaitAnswer(outputsAsked))
        markLost();
}

// A sync, answered after all that the compositor says before it: asked
// holds it until then, and is null once the answer is in.
void Connection::ask(wl_callback*& asked)
{
    // The data is the address of the slot itself, a member of the Connection. The slot must be
    // empty beforehand, or the earlier answer would clear it too soon.
    static const wl_callback_listener answered{.done = [](void* data, wl_callback* callback, std::uint32_t) {
        wl_callback_destroy(callback);
        *static_cast<wl_callback**>(data) = nullptr;
    }};
    asked = wl_display_sync(dpy);
    wl_callback_add_listener(asked, &answered, &asked);
}

bool Connection::awaitAnswer(wl_callback*& asked)
{
    // Dispatch sends what is queued, blocks for events and runs their listeners; one of them
    // clears the slot. It is taken by reference so that the loop sees this.
    while (asked)
        if (wl_display_dispatch(dpy) < 0)
            return false;
    return true;
}

// The pointer is good only until globalRemove erases that output.
Output* Connection::findOutput(wl_output* output) const
{
    for (const auto& entry : outputs)
        if (entry->output == output)
            return entry.get();
    return nullptr;
}

void Connection::addOutput(std::uint32_t name, std::uint32_t version)
{
    // Each Output has its own allocation because the listeners hold its address: growing the
    // vector moves the pointers, not the Outputs.
    auto output = std::make_unique<Output>();
    output->owner = this;
    output->name = name;
    output->output = bind<wl_output>(registry, name, wl_output_interface, version, 4);
    wl_output_add_listener(output->output, &outputListener, output.get());
    describeOutput(*output);
    outputs.push_back(std::move(output));
}

void Connection::describeOutput(Output& output)
{
    // Globals come in any order, so this is called both for a new output and when the manager
    // appears. Whichever comes second does the work, and only once.
    if (!outputManager || output.described)
        return;
    output.described = zxdg_output_manager_v1_get_xdg_output(outputManager, output.output);
    zxdg_output_v1_add_listener(output.described, &describedListener, &output);
}

void Connection::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                        std::uint32_t version)
{
    auto* self = static_cast<Connection*>(data);
    const std::string_view offered(interface);
    // Single globals are bound the first time only; a second offer matches no branch and is
    // ignored. Outputs and seats may be many.
    if (offered == wl_compositor_interface.name && !self->compositor) {
        self->compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
        // The same figure bind arrives at, kept so that users know which requests the object
        // understands.
        self->compositorVersion = std::min(version, 4u);
    } else if (offered == wl_shm_interface.name && !self->shm) {
        self->shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (offered == xdg_wm_base_interface.name && !self->wmBase) {
        self->wmBase = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 5);
        xdg_wm_base_add_listener(self->wmBase, &wmBaseListener, self);
    } else if (offered == zxdg_decoration_manager_v1_interface.name && !self->decorations) {
        self->decorations =
            bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface, version, 1);
    } else if (offered == wp_viewporter_interface.name && !self->viewporter) {
        self->viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (offered == wp_fractional_scale_manager_v1_interface.name && !self->fractionalScale) {
        self->fractionalScale = bind<wp_fractional_scale_manager_v1>(
            registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (offered == wp_cursor_shape_manager_v1_interface.name && !self->cursorShapes) {
        self->cursorShapes =
            bind<wp_cursor_shape_manager_v1>(registry, name, wp_cursor_shape_manager_v1_interface, version, 1);
    } else if (offered == zwlr_layer_shell_v1_interface.name && !self->layerShell) {
        self->layerShell = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4);
    } else if (offered == xdg_activation_v1_interface.name && !self->activation) {
        self->activation = bind<xdg_activation_v1>(registry, name, xdg_activation_v1_interface, version, 1);
    } else if (offered == zxdg_output_manager_v1_interface.name && !self->outputManager) {
        self->outputManager =
            bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3);
        // Catches up on outputs announced before the manager.
        for (auto& output : self->outputs)
            self->describeOutput(*output);
    } else if (offered == wl_output_interface.name) {
        self->addOutput(name, version);
        if (self->outputsChanged)
            self->outputsChanged();
    } else if (offered == wl_seat_interface.name) {
        // Before onSeats nobody could hear the seat's events, so only its name and version are
        // noted.
        if (self->seatAdded)
            self->seatAdded(name, bind<wl_seat>(registry, name, wl_seat_interface, version, 7));
        else
            self->pendingSeats.emplace_back(name, version);
    }
}

void Connection::globalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto* self = static_cast<Connection*>(data);
    // Names are unique among all current globals, so one number can be looked up in each list in
    // turn.
    auto output = std::ranges::find_if(self->outputs, [name](const auto& o) { return o->name == name; });
    if (output != self->outputs.end()) {
        if ((*output)->described)
            zxdg_output_v1_destroy((*output)->described);
        releaseOutput((*output)->output);
        // Erased before the callback, so that whoever recomputes sizes no longer finds it.
        self->outputs.erase(output);
        if (self->outputsChanged)
            self->outputsChanged();
        return;
    }
    // A seat that left before onSeats must not be bound there.
    auto pending = std::ranges::find_if(self->pendingSeats, [name](const auto& s) { return s.first == name; });
    if (pending != self->pendingSeats.end()) {
        self->pendingSeats.erase(pending);
        return;
    }
    // Any other removed global ends up here too, so the listener must put up with names it does
    // not know.
    if (self->seatRemoved)
        self->seatRemoved(name);
}

}  // namespace platform::wayland
