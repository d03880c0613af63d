// Holds a virtual pointer open on the compositor's first seat until stdin
// closes, so that the seat has a pointer for sway's "seat cursor" commands
// to move and click. Prints "ready" once the compositor has the pointer.
//
// It also moves and presses itself, one command a line on stdin, for what
// sway's commands cannot do in order (a move while the button is held):
//   move X Y WIDTH HEIGHT   to X,Y of a layout WIDTH x HEIGHT
//   press | release         the left button
// and answers each with "done" once the compositor has it.
//
//   virtual_pointer        (WAYLAND_DISPLAY, XDG_RUNTIME_DIR as for any client)
#include <wayland-client.h>
#include <wayland/wlr-virtual-pointer-unstable-v1-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!globals->manager && std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

std::uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// One command line; false for a line it does not know.
bool perform(zwlr_virtual_pointer_v1* pointer, const std::string& line)
{
    unsigned x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(line.c_str(), "move %u %u %u %u", &x, &y, &width, &height) == 4 && width && height)
        zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), x, y, width, height);
    else if (line == "press" || line == "release")
        zwlr_virtual_pointer_v1_button(pointer, nowMs(), BTN_LEFT,
                                       line == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                       : WL_POINTER_BUTTON_STATE_RELEASED);
    else
        return false;
    zwlr_virtual_pointer_v1_frame(pointer);
    return true;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("virtual_pointer: no Wayland compositor\n", stderr);
        return 1;
    }
    Globals globals;
    const wl_registry_listener listener{global, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fputs("virtual_pointer: the compositor offers no virtual pointers\n", stderr);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    // One frame makes wlroots add the device to the seat.
    zwlr_virtual_pointer_v1_motion(pointer, 0, 0, 0);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    std::puts("ready");
    std::fflush(stdout);

    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
    std::string input;
    for (;;) {
        wl_display_flush(display);
        if (poll(watched, 2, -1) < 0)
            continue;
        if (watched[0].revents) {
            char chunk[256];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0)
                break;
            input.append(chunk, static_cast<std::size_t>(got));
            for (auto end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
                const bool known = perform(pointer, input.substr(0, end));
                input.erase(0, end + 1);
                wl_display_roundtrip(display);
                std::puts(known ? "done" : "unknown command");
                std::fflush(stdout);
            }
        }
        if (watched[1].revents && wl_display_dispatch(display) < 0)
            break;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
