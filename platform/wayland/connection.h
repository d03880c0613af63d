// The connection to the compositor and the globals it offers: which of the
// protocols we speak are there, and what each output says of its size and
// scale. Seats are kept by the display (seats.h), which hears of them here.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct wp_cursor_shape_manager_v1;
struct xdg_wm_base;
struct xdg_activation_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_layer_shell_v1;

namespace platform::wayland {

class Connection;

struct Output {
    Connection* owner = nullptr;
    std::uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* described = nullptr;  // xdg-output: the logical size, where offered
    std::int32_t scale = 1;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    std::int32_t modeWidth = 0;
    std::int32_t modeHeight = 0;
    std::int32_t logicalWidth = 0;  // 0: not told
    std::int32_t logicalHeight = 0;

    // The size in surface coordinates: what a popup on it can cover.
    std::int32_t width() const;
    std::int32_t height() const;
};

class Connection {
public:
    // Connects to the compositor WAYLAND_DISPLAY names (or the default one)
    // and asks for its globals, without waiting: the compositor answers
    // while the popup loads its fonts. Null, after one line on stderr, when
    // there is no compositor to connect to.
    static std::unique_ptr<Connection> connect();
    // Waits for the globals. False, after one line on stderr, when the
    // compositor does not answer or lacks what every popup needs
    // (compositor, shm, xdg-shell).
    bool learnGlobals();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return dpy; }
    int fd() const { return wl_display_get_fd(dpy); }

    // The connection is gone (the compositor quit or refused a request):
    // nothing more is sent. Says so on stderr once.
    bool lost() const { return connectionLost; }
    void markLost();
    // Checks the connection after a failed call; true when it is lost now.
    bool checkLost();

    // Seats come and go at any time; the display keeps them. Asks what the
    // seats and outputs say of themselves, without waiting for the answer.
    using SeatAdded = std::function<void(std::uint32_t name, wl_seat* seat)>;
    using GlobalRemoved = std::function<void(std::uint32_t name)>;
    void onSeats(SeatAdded added, GlobalRemoved removed);
    // Waits until the outputs have said their sizes and scales (the answer
    // onSeats asked for): before anything is sized for them.
    void learnOutputs();

    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale = nullptr;
    wp_cursor_shape_manager_v1* cursorShapes = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    xdg_activation_v1* activation = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;

    Output* findOutput(wl_output* output) const;
    // Called when an output's scale or size changes, or one goes away.
    std::function<void()> outputsChanged;

private:
    explicit Connection(wl_display* display);
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);
    void addOutput(std::uint32_t name, std::uint32_t version);
    void describeOutput(Output& output);
    void ask(wl_callback*& asked);
    bool awaitAnswer(wl_callback*& asked);

    wl_display* dpy = nullptr;
    wl_registry* registry = nullptr;
    bool connectionLost = false;
    wl_callback* globalsAsked = nullptr;  // until the globals are all in
    wl_callback* outputsAsked = nullptr;  // until the outputs have described themselves
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pendingSeats;  // name and version, until onSeats
    SeatAdded seatAdded;
    GlobalRemoved seatRemoved;
};

}  // namespace platform::wayland
