/*
 * Runs a throwaway headless sway for benchmarks, listens to it over its IPC socket, types Esc into
 * it, and offers a minimal Wayland window as a baseline client. Sway::start must succeed first,
 * because the other classes take their socket names from it and clients take their environment
 * from it. Ipc sends a request and reads one reply, or reads window events until a deadline.
 * Keyboard and bareWindow are both Wayland clients: they collect globals through a registry
 * listener during a roundtrip, then act on what was found. Handles and the temporary directory are
 * released by the destructors.
 */
#include "sway_bench.h"
#include "bench_measures.h"

#include <wayland-client.h>
#include <wayland/virtual-keyboard-unstable-v1-client.h>
#include <wayland/xdg-shell-client.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {
namespace {

constexpr double startBound = 20.0;  // seconds: a bound against hangs only

// Each name ends in "=" and has to match at position 0, so "DISPLAY=" does not match inside
// "WAYLAND_DISPLAY=:1", and a longer name that merely begins alike is kept.
bool ourName(const std::string& entry)
{
    for (const char* name : {"WAYLAND_DISPLAY=", "DISPLAY=", "SWAYSOCK=", "I3SOCK=", "XDG_RUNTIME_DIR=",
                             "WAYLAND_SOCKET=", "MERIVOX_DISPLAY="})
        if (entry.rfind(name, 0) == 0)
            return true;
    return false;
}

// A file that does not exist gives an empty vector, which lets start poll for a file that is yet
// to be written.
std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

}  // namespace

// --- sway ------------------------------------------------------------------------

std::optional<Sway> Sway::start(bool xwayland)
{
    // A writable array, because mkdtemp puts the chosen name over the six X characters.
    char pattern[] = "/tmp/merivox2-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return std::nullopt;
    // From here the object owns the directory and later the process, so each early return below
    // cleans up through the destructor.
    Sway sway;
    sway.directory = pattern;
    sway.runtime = sway.directory + "/run";
    mkdir(sway.runtime.c_str(), 0700);
    const std::string names = sway.directory + "/names";
    const std::string config = sway.directory + "/config";
    {
        // The inner scope closes the stream, so the whole config is on disk before the child can
        // read it.
        std::ofstream out(config);
        // The exec line runs inside sway, where the three names are known. It writes a side file
        // and renames it, so the poll below sees either no file or all three lines. An empty
        // DISPLAY still gives its own blank line, which keeps SWAYSOCK third.
        out << "output HEADLESS-1 resolution 1024x768\n"
            << "xwayland " << (xwayland ? "enable" : "disable") << "\n"
            << "exec printf '%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\" > " << names << ".part && mv "
            << names << ".part " << names << "\n";
    }
    // Built before the fork, so the child only has to collect pointers to strings that already
    // exist.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!ourName(*e))
            env.emplace_back(*e);
    env.push_back("XDG_RUNTIME_DIR=" + sway.runtime);
    env.push_back("HOME=" + sway.directory);
    env.push_back("WLR_BACKENDS=headless");
    env.push_back("WLR_LIBINPUT_NO_DEVICES=1");
    env.push_back("WLR_RENDERER=pixman");
    sway.pid = fork();
    if (sway.pid == 0) {
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1), dup2(quiet, 2);
        // Without a fork option unshare replaces itself with sway, so the pid from fork is sway's
        // own and the destructor's signal reaches it.
        execle("/usr/bin/unshare", "unshare", "--user", "--map-user=1000", "--map-group=1000", "sway", "-c",
               config.c_str(), static_cast<char*>(nullptr), envp.data());
        // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers
        // copied from the parent.
        _exit(127);
    }
    const double giveUp = nowSeconds() + startBound;
    while (nowSeconds() < giveUp) {
        auto found = lines(names);
        if (found.size() >= 3) {
            sway.wayland = found[0];
            sway.x = found[1];
            sway.ipc = found[2];
            break;
        }
        // An early exit has been reaped by this call, so the pid is dropped; the destructor would
        // otherwise signal a number the system may have given to another process.
        if (waitpid(sway.pid, nullptr, WNOHANG) == sway.pid) {
            sway.pid = -1;
            break;
        }
        usleep(2000);
    }
    // Empty both after a time-out and after an early exit, so one test covers the two ways out of
    // the loop.
    if (sway.ipc.empty()) {
        std::fputs("bench_wayland: sway did not start\n", stderr);
        return std::nullopt;
    }
    // Ready when the output is active.
    Ipc ipc(sway.ipc);
    // The deadline carries on from the first wait and is not restarted here.
    while (nowSeconds() < giveUp) {
        auto outputs = ipc.request(3, "");  // GET_OUTPUTS
        if (outputs && outputs->find("\"active\": true") != std::string::npos)
            return sway;
        usleep(2000);
    }
    std::fputs("bench_wayland: sway's output did not come up\n", stderr);
    return std::nullopt;
}

Sway::Sway(Sway&& other) noexcept
    : pid(other.pid), directory(std::move(other.directory)), runtime(std::move(other.runtime)),
      wayland(std::move(other.wayland)), x(std::move(other.x)), ipc(std::move(other.ipc))
{
    // The source must let go of both resources, or its destructor would stop the sway and delete
    // the directory that now belong to the new object. A moved-from string has no guaranteed
    // content, hence the explicit clear.
    other.pid = -1;
    other.directory.clear();
}

// Sway is stopped and waited for before its directory goes, so it cannot still be writing files
// there during the removal.
Sway::~Sway()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (!directory.empty()) {
        // With an error code the removal reports a file system failure without throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
}

std::vector<std::string> Sway::environment(const std::vector<std::string>& extra) const
{
    // A variable the peer sets replaces the caller's: the program would
    // read the first of two (the caller's XDG_CACHE_HOME over "no cache").
    auto setByExtra = [&extra](std::string_view entry) {
        // The compared name keeps its "=": "XDG_CACHE_HOME=/a" is cut to "XDG_CACHE_HOME=", and an
        // extra "XDG_CACHE_HOME=/b" then replaces it. An entry with no "=" is never replaced.
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view name = entry.substr(0, equals + 1);
        return std::ranges::any_of(extra, [name](const std::string& e) { return e.starts_with(name); });
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!ourName(*e) && !setByExtra(*e))
            env.emplace_back(*e);
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    env.push_back("WAYLAND_DISPLAY=" + wayland);
    // Without an X display the variable is left out entirely; the caller's own was already
    // filtered, so a client cannot reach the wrong X server.
    if (!x.empty())
        env.push_back("DISPLAY=" + x);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// --- IPC ---------------------------------------------------------------------------

namespace {

// Six characters with no terminating NUL, so sizeof gives the exact length used on the wire.
constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t subscribeRequest = 2;
// The top bit marks an event; replies to requests carry the request's type without it.
constexpr std::uint32_t windowEvent = 0x80000003;

}  // namespace

Ipc::Ipc(const std::string& socketPath)
{
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and its last byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // A failed connection ends with fd at -1, the one state that connected, request and the
    // destructor test for.
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
}

Ipc::~Ipc()
{
    if (fd >= 0)
        close(fd);
}

// A message is 14 bytes of header (6 magic, 4 length, 4 type, both in native byte order) and then
// the payload: the 10 bytes of the window subscription make 24 in all. A partial write counts as
// failure.
bool Ipc::send(std::uint32_t type, const std::string& payload)
{
    std::string message(magic, sizeof magic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message += payload;
    return write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
}

// Returns the type and payload of one message. The deadline is an absolute time that covers header
// and payload together.
std::optional<std::pair<std::uint32_t, std::string>> Ipc::receive(double deadline)
{
    auto readAll = [&](char* into, std::size_t size) {
        std::size_t got = 0;
        // A stream socket may hand over a message in pieces, so reading goes on until the full
        // size is there. A size of 0 succeeds at once.
        while (got < size) {
            pollfd readable{fd, POLLIN, 0};
            const double left = deadline - nowSeconds();
            // The extra millisecond rounds up: with 0.4 ms left the cast alone would give 0 and
            // poll would not wait.
            if (left <= 0 || poll(&readable, 1, static_cast<int>(left * 1000) + 1) <= 0)
                return false;
            const ssize_t n = read(fd, into + got, size - got);
            // Zero means sway closed the connection, and is treated like an error.
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    char header[14];
    if (!readAll(header, sizeof header) || std::memcmp(header, magic, sizeof magic) != 0)
        return std::nullopt;
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, header + 6, 4);
    std::memcpy(&type, header + 10, 4);
    std::string payload(length, '\0');
    if (!readAll(payload.data(), length))
        return std::nullopt;
    return std::make_pair(type, payload);
}

// The next message on the socket is taken as the reply without comparing its type, so make
// requests before subscribing, while no events can come in between.
std::optional<std::string> Ipc::request(std::uint32_t type, const std::string& payload)
{
    if (fd < 0 || !send(type, payload))
        return std::nullopt;
    auto reply = receive(nowSeconds() + startBound);
    if (!reply)
        return std::nullopt;
    return reply->second;
}

bool Ipc::subscribeToWindows()
{
    auto reply = request(subscribeRequest, "[\"window\"]");
    return reply && reply->find("true") != std::string::npos;
}

// Other events are skipped without extending the deadline. An empty result means the deadline
// passed or the connection failed.
std::optional<long> Ipc::nextNewWindow(double deadline)
{
    while (auto event = receive(deadline)) {
        if (event->first != windowEvent)
            continue;
        const std::string& json = event->second;
        if (json.find("\"change\": \"new\"") == std::string::npos)
            continue;
        const auto at = json.find("\"pid\":");
        if (at == std::string::npos)
            continue;
        // The 6 is the length of "pid": with its quotes and colon; strtol skips the blank after
        // it, so "pid": 4242 gives 4242.
        return std::strtol(json.c_str() + at + 6, nullptr, 10);
    }
    return std::nullopt;
}

// --- the virtual keyboard ------------------------------------------------------------

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    // The first seat announced is kept and later ones are ignored.
    if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!globals->manager && std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

std::uint32_t milliseconds()
{
    return static_cast<std::uint32_t>(nowSeconds() * 1000);
}

}  // namespace

Keyboard::Keyboard(const Sway& sway)
{
    // An absolute path makes libwayland use this very socket, regardless of the XDG_RUNTIME_DIR
    // the bench itself runs with.
    const std::string socket = sway.runtimeDirectory() + "/" + sway.waylandDisplay();
    display = wl_display_connect(socket.c_str());
    if (!display)
        return;
    Globals globals;
    static const wl_registry_listener listener{global, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
    // The registry's globals have all been announced when this returns, so a null field below
    // means that sway does not offer the interface. The listener's data is a local, used only
    // while this constructor dispatches.
    wl_display_roundtrip(display);
    seat = globals.seat;
    manager = globals.manager;
    // Leaves keyboard null, which ready reports and escape checks; the destructor still closes the
    // display.
    if (!seat || !manager)
        return;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Null names select xkbcommon's defaults. Each later step runs only if the one before it gave
    // a result, and the clean-up below follows the same tests.
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (text) {
        // The size sent to the compositor includes the terminating NUL.
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size)) {
            keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
            // The protocol demands a keymap before the first key. libwayland duplicates the
            // descriptor when it queues the request, so it can be closed straight after.
            zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                           static_cast<std::uint32_t>(size));
        }
        if (fd >= 0)
            close(fd);
        std::free(text);
    }
    if (keymap)
        xkb_keymap_unref(keymap);
    if (context)
        xkb_context_unref(context);
    wl_display_roundtrip(display);
}

Keyboard::~Keyboard()
{
    if (display)
        wl_display_disconnect(display);
}

void Keyboard::escape()
{
    if (!keyboard)
        return;
    // The protocol takes the evdev code as it is, without the offset of 8 that XKB keycodes have.
    zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
}

// --- the floor ---------------------------------------------------------------------------

namespace {

// Shared by the listeners of bareWindow as their user data: configured ends the first dispatch
// loop, done the second.
struct Bare {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    bool configured = false;
    bool done = false;
};

void bareGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* bare = static_cast<Bare*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        bare->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        bare->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        bare->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (!bare->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        bare->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

}  // namespace

// Connects by the environment, so it has to run with what Sway::environment returns. Gives 1 when
// the set-up fails, and 0 after a key, a close or the loss of the connection in the final loop.
int bareWindow()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    Bare bare;
    static const wl_registry_listener registryListener{bareGlobal, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &bare);
    wl_display_roundtrip(display);
    // The seat is not required; without one only a close request ends the window.
    if (!bare.compositor || !bare.shm || !bare.wmBase)
        return 1;
    // A client that leaves pings unanswered may be treated as hung by the compositor.
    static const xdg_wm_base_listener pong{[](void*, xdg_wm_base* base, std::uint32_t serial) {
        xdg_wm_base_pong(base, serial);
    }};
    xdg_wm_base_add_listener(bare.wmBase, &pong, nullptr);
    if (bare.seat) {
        // The entries must stand in the protocol's event order: keymap, enter, leave, key,
        // modifiers, repeat info. The keymap event passes on a descriptor that the client owns, so
        // it is closed even though the keymap goes unread.
        static const wl_keyboard_listener keys{
            [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); },
            [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
            [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
            [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
                // The key's code and state are ignored, so the press alone is enough.
                static_cast<Bare*>(data)->done = true;
            },
            [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
            [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
        };
        wl_keyboard_add_listener(wl_seat_get_keyboard(bare.seat), &keys, &bare);
    }
    wl_surface* surface = wl_compositor_create_surface(bare.compositor);
    xdg_surface* shell = xdg_wm_base_get_xdg_surface(bare.wmBase, surface);
    static const xdg_surface_listener configure{[](void* data, xdg_surface* s, std::uint32_t serial) {
        // The configure has to be acknowledged before the commit that brings the first buffer.
        xdg_surface_ack_configure(s, serial);
        static_cast<Bare*>(data)->configured = true;
    }};
    xdg_surface_add_listener(shell, &configure, &bare);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell);
    // From here to the end of the function the name close means this listener and hides the system
    // call.
    static const xdg_toplevel_listener close{
        [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
        [](void* data, xdg_toplevel*) { static_cast<Bare*>(data)->done = true; },
        [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
        [](void*, xdg_toplevel*, wl_array*) {},
    };
    xdg_toplevel_add_listener(toplevel, &close, &bare);
    xdg_toplevel_set_app_id(toplevel, "bare");
    // Equal minimum and maximum fix the window at the size of the buffer below, so the sizes in
    // the configure events can be ignored.
    xdg_toplevel_set_min_size(toplevel, 300, 100);
    xdg_toplevel_set_max_size(toplevel, 300, 100);
    // This first commit has no buffer on purpose: it asks for the initial configure, and attaching
    // a buffer before that is a protocol error.
    wl_surface_commit(surface);
    while (!bare.configured && wl_display_dispatch(display) >= 0) {
    }
    // Four bytes a pixel: a stride of 1200 and 120000 bytes in all.
    constexpr int width = 300, height = 100, stride = width * 4, size = stride * height;
    const int fd = memfd_create("bare", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return 1;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return 1;
    // All bits set is white; the format ignores the fourth byte of each pixel.
    std::memset(pixels, 0xff, size);
    wl_shm_pool* pool = wl_shm_create_pool(bare.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    // Dispatch also flushes queued requests, so the commit above goes out before the wait.
    while (!bare.done && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}

}  // namespace bench
