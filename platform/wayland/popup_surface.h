// The surface a top-level window shows on: an xdg_toplevel of fixed size,
// or, for a system-modal popup where wlr-layer-shell is offered, an
// overlay-layer surface that takes the keyboard exclusively. It knows its
// scale (fractional where offered, else the outputs' integer scale), who
// draws its frame, and the compositor's configure handshake.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/own_frame.h"
#include "platform/wayland/shm_buffers.h"

#include <cstdint>
#include <string>
#include <vector>

struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_surface_listener;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

class PopupSurface {
public:
    enum class Role : unsigned char { toplevel, overlay };

    // titleTextHeight: how tall the title bar's text is, should the popup draw its own frame.
    PopupSurface(Connection& connection, Role role, const std::string& title, int contentWidth, int contentHeight,
                 int titleTextHeight);
    ~PopupSurface();
    PopupSurface(const PopupSurface&) = delete;
    PopupSurface& operator=(const PopupSurface&) = delete;

    wl_surface* handle() const { return surface; }
    Role role() const { return kind; }

    void setTitle(const std::string& title);
    void setContentSize(int width, int height);

    // Configured by the compositor: a picture may be committed.
    bool ready() const { return configured && !closedByCompositor; }
    // Something the picture depends on changed (configure, scale, frame).
    bool needsPicture() const { return pictureWanted; }
    // A configure was acknowledged that changes nothing in the picture (the
    // focus coming to a window the compositor frames): a commit without a
    // new picture applies it, and the compositor waits for that commit
    // before it finishes placing the window.
    bool needsCommit() const { return ackPending && !pictureWanted; }
    void commitAcknowledgement();
    // The compositor asked to close it (each request once).
    bool takeCloseRequest();

    double scale() const;
    FrameLayout layout() const { return frame; }
    bool activated() const { return active; }

    // The next buffer to draw into, at the current scale and size.
    ShmBuffer* nextBuffer();
    void present(ShmBuffer& buffer);

    // The user began to drag the title bar.
    void beginMove(wl_seat* seat, std::uint32_t serial);
    // Asks for the focus with a launcher's activation token, if one was given.
    void activate(const char* token);

    void entered(wl_output* output);
    void left(wl_output* output);
    void outputsChanged();

private:
    void createToplevel(const std::string& title);
    void createOverlay();
    void applyFrame();
    void applySize();

    static const wl_surface_listener surfaceListener;
    static const xdg_surface_listener shellSurfaceListener;

    Connection& connection;
    Role kind;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    BufferPair buffers;
    std::vector<wl_output*> outputsEntered;

    int contentWidth;
    int contentHeight;
    int titleTextHeight;
    FrameLayout frame;
    bool serverFrame = false;  // the compositor draws the frame
    bool configured = false;
    bool ackPending = false;  // a configure acknowledged, not committed yet
    bool pictureWanted = true;
    bool closedByCompositor = false;  // the layer surface is gone
    bool closeReported = false;
    bool closeAsked = false;  // xdg_toplevel.close: a request, the surface lives on
    bool active = false;
    std::uint32_t preferredScale120 = 0;  // fractional scale in 120ths; 0: not told
    std::int32_t committedIntegerScale = 0;
};

}  // namespace platform::wayland
