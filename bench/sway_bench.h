// What the Wayland benchmark needs of sway: a private headless sway of its
// own (started through unshare, since sway refuses root), its IPC socket to
// hear windows appear, and a virtual keyboard to press Esc with at once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace bench {

// A headless sway with one 1024x768 output, optionally with XWayland (which
// sway starts when the first X client connects).
class Sway {
public:
    // Null, after a line on stderr, when sway does not come up.
    static std::optional<Sway> start(bool xwayland);
    Sway(Sway&& other) noexcept;
    ~Sway();

    const std::string& waylandDisplay() const { return wayland; }
    const std::string& xDisplay() const { return x; }
    const std::string& ipcSocket() const { return ipc; }
    const std::string& runtimeDirectory() const { return runtime; }
    // The environment for a client of this sway: the bench's own, with the
    // session's names in place of any the bench was started with.
    std::vector<std::string> environment(const std::vector<std::string>& extra) const;

private:
    Sway() = default;
    pid_t pid = -1;
    std::string directory;
    std::string runtime;
    std::string wayland;
    std::string x;
    std::string ipc;
};

// sway's IPC: requests, and the window events it sends once subscribed.
class Ipc {
public:
    explicit Ipc(const std::string& socket);
    ~Ipc();
    Ipc(const Ipc&) = delete;
    Ipc& operator=(const Ipc&) = delete;

    bool connected() const { return fd >= 0; }
    std::optional<std::string> request(std::uint32_t type, const std::string& payload);
    bool subscribeToWindows();
    // The pid of the next window that appears ("new"), until the deadline.
    std::optional<long> nextNewWindow(double deadline);

private:
    bool send(std::uint32_t type, const std::string& payload);
    std::optional<std::pair<std::uint32_t, std::string>> receive(double deadline);

    int fd = -1;
};

// A virtual keyboard on the sway's seat, with the machine's default keymap.
class Keyboard {
public:
    explicit Keyboard(const Sway& sway);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool ready() const { return keyboard != nullptr; }
    // Esc pressed and released; returns once the compositor has both.
    void escape();

private:
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
};

// The floor: a bare xdg_toplevel with one buffer, until a key or a close.
int bareWindow();

}  // namespace bench
