// Prints an xdg-activation token from the compositor, as a launcher gets one
// for the program it starts (XDG_ACTIVATION_TOKEN).
//
//   wayland_activation_token        (WAYLAND_DISPLAY, XDG_RUNTIME_DIR as for any client)
#include <wayland-client.h>
#include <wayland/xdg-activation-v1-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The registry callback stores the bound manager through its data pointer; main then requests a
// token and dispatches events until the done callback has copied the text. Both callbacks write
// into main's locals, which therefore have to outlive the dispatching.
void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        *static_cast<xdg_activation_v1**>(data) =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    xdg_activation_v1* activation = nullptr;
    const wl_registry_listener listener{global, globalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &activation);
    // Globals arrive as events, so activation stays null until this roundtrip has dispatched them.
    wl_display_roundtrip(display);
    if (!activation) {
        std::fputs("wayland_activation_token: the compositor offers no xdg-activation\n", stderr);
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return 1;
    }
    std::string token;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    const xdg_activation_token_v1_listener done{[](void* data, xdg_activation_token_v1*, const char* value) {
        *static_cast<std::string*>(data) = value;
    }};
    xdg_activation_token_v1_add_listener(request, &done, &token);
    xdg_activation_token_v1_set_app_id(request, "merivox2");
    // The compositor answers with done only after the commit, and the app id has to be set before
    // it.
    xdg_activation_token_v1_commit(request);
    // An empty token means no answer yet. Dispatch blocks for events and returns -1 on a
    // connection error, which ends the loop with token still empty: a blank line is printed and
    // the exit status is 1.
    while (token.empty() && wl_display_dispatch(display) >= 0) {
    }
    std::puts(token.c_str());
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return token.empty() ? 1 : 0;
}
