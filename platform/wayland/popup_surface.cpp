/*
 * Gives the popup its Wayland surface, as an xdg toplevel or a layer-shell overlay, and keeps its
 * size, frame, scale and close requests. Listeners do not draw: they record what happened in
 * flags, chiefly configured, pictureWanted and ackPending. A picture then takes two steps:
 * nextBuffer picks a buffer for the current frame and scale, and present attaches and commits it.
 * The constructor's empty commit must come first, since a buffer may be attached only after the
 * first configure.
 */
#include "platform/wayland/popup_surface.h"

#include <wayland/fractional-scale-v1-client.h>
#include <wayland/viewporter-client.h>
#include <wayland/wlr-layer-shell-unstable-v1-client.h>
#include <wayland/xdg-activation-v1-client.h>
#include <wayland/xdg-decoration-unstable-v1-client.h>
#include <wayland/xdg-shell-client.h>

#include <algorithm>
#include <cmath>

namespace platform::wayland {
namespace {

constexpr const char* appId = "merivox2";

// The protocol's rounding of a surface size at a fractional scale: halfway away from zero.
int scaledLength(int logical, double scale)
{
    // A length of 101 at scale 1.5 is 151.5 and becomes 152.
    return static_cast<int>(std::lround(logical * scale));
}

}  // namespace

// --- listeners ----------------------------------------------------------------------

const wl_surface_listener PopupSurface::surfaceListener{
    .enter = [](void* data, wl_surface*, wl_output* output) { static_cast<PopupSurface*>(data)->entered(output); },
    .leave = [](void* data, wl_surface*, wl_output* output) { static_cast<PopupSurface*>(data)->left(output); },
};

namespace {

}  // namespace

// This event ends a configure sequence, after the toplevel's own. The acknowledgement takes effect
// with the next commit, so ackPending stays set until present or commitAcknowledgement makes one.
const xdg_surface_listener PopupSurface::shellSurfaceListener{
    .configure =
        [](void* data, xdg_surface* shell, std::uint32_t serial) {
            auto* self = static_cast<PopupSurface*>(data);
            xdg_surface_ack_configure(shell, serial);
            self->configured = true;
            self->ackPending = true;
        },
};

PopupSurface::PopupSurface(Connection& opened, Role role, const std::string& title, int width, int height,
                           int titleHeight)
    : connection(opened), kind(role), contentWidth(width), contentHeight(height), titleTextHeight(titleHeight)
{
    surface = wl_compositor_create_surface(connection.compositor);
    wl_surface_add_listener(surface, &surfaceListener, this);
    // Fractional scaling needs both protocols: one tells the scale, and the viewport maps a buffer
    // that is no whole multiple of the surface back to its logical size.
    if (connection.viewporter && connection.fractionalScale) {
        viewport = wp_viewporter_get_viewport(connection.viewporter, surface);
        fractional = wp_fractional_scale_manager_v1_get_fractional_scale(connection.fractionalScale, surface);
        static const wp_fractional_scale_v1_listener scaleListener{
            .preferred_scale =
                [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
                    auto* self = static_cast<PopupSurface*>(data);
                    // A repeated scale asks for no new picture.
                    if (scale != self->preferredScale120) {
                        self->preferredScale120 = scale;
                        self->pictureWanted = true;
                    }
                },
        };
        wp_fractional_scale_v1_add_listener(fractional, &scaleListener, this);
    }
    // Without layer shell an overlay falls back to a toplevel, and createToplevel corrects the
    // stored kind.
    if (role == Role::overlay && connection.layerShell)
        createOverlay();
    else
        createToplevel(title);
    // The first commit carries only the role's state; the compositor answers
    // with a configure, and the first picture follows that.
    wl_surface_commit(surface);
}

// The objects are destroyed also when the connection is lost: that frees
// their client side, and a lost connection sends nothing more.
PopupSurface::~PopupSurface()
{
    // Destroyed from the outside in: decoration before toplevel, toplevel before its xdg surface,
    // and the wl_surface last. The protocols treat other orders of these role objects as errors.
    if (decoration)
        zxdg_toplevel_decoration_v1_destroy(decoration);
    if (toplevel)
        xdg_toplevel_destroy(toplevel);
    if (shellSurface)
        xdg_surface_destroy(shellSurface);
    if (layer)
        zwlr_layer_surface_v1_destroy(layer);
    if (fractional)
        wp_fractional_scale_v1_destroy(fractional);
    if (viewport)
        wp_viewport_destroy(viewport);
    wl_surface_destroy(surface);
    // Requests wait in the client's queue; flushing lets the popup disappear now and not at some
    // later flush.
    if (!connection.lost())
        wl_display_flush(connection.display());
}

void PopupSurface::createToplevel(const std::string& title)
{
    kind = Role::toplevel;
    shellSurface = xdg_wm_base_get_xdg_surface(connection.wmBase, surface);
    xdg_surface_add_listener(shellSurface, &shellSurfaceListener, this);
    toplevel = xdg_surface_get_toplevel(shellSurface);
    static const xdg_toplevel_listener toplevelListener{
        .configure =
            [](void* data, xdg_toplevel*, std::int32_t, std::int32_t, wl_array* states) {
                // The size is ours and fixed; only whether it has the focus
                // matters, and only to the title bar of a frame of our own.
                auto* self = static_cast<PopupSurface*>(data);
                // The array's size is in bytes, so 8 bytes hold two states. A list without the
                // activated state means the focus is gone.
                bool activated = false;
                const auto* begin = static_cast<const std::uint32_t*>(states->data);
                for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
                    activated = activated || begin[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
                if (activated != self->active) {
                    self->active = activated;
                    self->pictureWanted = self->pictureWanted || self->frame.framed();
                }
                // On the first configure sequence the flag is still false here, because the xdg
                // surface's event that sets it comes afterwards. That is how the first picture
                // gets requested; later configures do not repaint for this reason.
                self->pictureWanted = self->pictureWanted || !self->configured;
            },
        .close = [](void* data, xdg_toplevel*) { static_cast<PopupSurface*>(data)->closeAsked = true; },
        .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
        .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
    };
    xdg_toplevel_add_listener(toplevel, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel, title.c_str());
    xdg_toplevel_set_app_id(toplevel, appId);

    // Where decorations are on offer, the compositor is assumed to draw them until its configure
    // event says otherwise, so the first layout has no frame.
    serverFrame = connection.decorations != nullptr;
    if (connection.decorations) {
        decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(connection.decorations, toplevel);
        static const zxdg_toplevel_decoration_v1_listener decorationListener{
            .configure =
                [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
                    auto* self = static_cast<PopupSurface*>(data);
                    const bool server = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
                    // Gaining or losing the frame changes the surface size, so both the size hints
                    // and the picture have to be renewed.
                    if (server != self->serverFrame) {
                        self->serverFrame = server;
                        self->applyFrame();
                    }
                },
        };
        zxdg_toplevel_decoration_v1_add_listener(decoration, &decorationListener, this);
        // This is a preference; the mode in the compositor's answer decides.
        zxdg_toplevel_decoration_v1_set_mode(decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    applyFrame();
}

void PopupSurface::createOverlay()
{
    // A null output leaves the choice of screen to the compositor.
    layer = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell, surface, nullptr,
                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, appId);
    static const zwlr_layer_surface_v1_listener layerListener{
        .configure =
            [](void* data, zwlr_layer_surface_v1* asking, std::uint32_t serial, std::uint32_t, std::uint32_t) {
                auto* self = static_cast<PopupSurface*>(data);
                zwlr_layer_surface_v1_ack_configure(asking, serial);
                // Has to read configured before the next line sets it, so that the first configure
                // asks for a picture and later ones do not. The size offered is ignored, as the
                // popup keeps its own.
                self->pictureWanted = self->pictureWanted || !self->configured;
                self->configured = true;
                self->ackPending = true;
            },
        .closed = [](void* data, zwlr_layer_surface_v1*) { static_cast<PopupSurface*>(data)->closedByCompositor = true; },
    };
    zwlr_layer_surface_v1_add_listener(layer, &layerListener, this);
    // No anchor: centred on the output. Exclusive: no other client gets the keyboard.
    zwlr_layer_surface_v1_set_anchor(layer, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // Nothing draws a frame around a layer surface: the popup draws its own.
    serverFrame = false;
    applyFrame();
    // A layer surface gets no activated state; its title bar is drawn as focused from the start
    // and stays so.
    active = true;
}

// The content keeps its size and the frame is added around it. The new limits are part of the
// surface's pending state, so they wait for the commit that the wanted picture brings.
void PopupSurface::applyFrame()
{
    frame = serverFrame ? unframed(contentWidth, contentHeight)
                        : framed(contentWidth, contentHeight, titleTextHeight);
    applySize();
    pictureWanted = true;
}

void PopupSurface::applySize()
{
    // Zero must not be sent: as a maximum it would mean no limit, and for window geometry or a
    // layer surface without anchors it is a protocol error.
    const int width = std::max(1, frame.width());
    const int height = std::max(1, frame.height());
    if (toplevel) {
        // min = max: a popup of fixed size, which tiling compositors float.
        xdg_toplevel_set_min_size(toplevel, width, height);
        xdg_toplevel_set_max_size(toplevel, width, height);
        xdg_surface_set_window_geometry(shellSurface, 0, 0, width, height);
    }
    if (layer)
        zwlr_layer_surface_v1_set_size(layer, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

void PopupSurface::setTitle(const std::string& title)
{
    // A layer surface has no title of its own. The repaint below matters just where the popup
    // draws its own title bar; otherwise the compositor shows the new text.
    if (toplevel)
        xdg_toplevel_set_title(toplevel, title.c_str());
    pictureWanted = pictureWanted || frame.framed();
}

void PopupSurface::setContentSize(int width, int height)
{
    // An unchanged size returns early and so costs no repaint.
    if (width == contentWidth && height == contentHeight)
        return;
    contentWidth = width;
    contentHeight = height;
    applyFrame();
}

// --- scale ---------------------------------------------------------------------------

double PopupSurface::scale() const
{
    // The compositor sends 120ths: 180 means 1.5. Until its first event the scale is 1.
    if (fractional)
        return preferredScale120 > 0 ? preferredScale120 / 120.0 : 1.0;
    // The largest scale of the outputs it is on; before it is on any, the
    // largest of all, so that a HiDPI screen gets a sharp first picture.
    std::int32_t largest = 0;
    // A popup across outputs of scale 1 and 2 gets 2, so it is sharp on the finer one and scaled
    // down on the other. Outputs the connection does not know are passed over.
    for (wl_output* output : outputsEntered)
        if (const Output* known = connection.findOutput(output))
            largest = std::max(largest, known->scale);
    if (largest == 0)
        for (const auto& output : connection.outputs)
            largest = std::max(largest, output->scale);
    // Buffer scales before version 3 of wl_compositor do not exist.
    if (connection.compositorVersion < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        return 1.0;
    return std::max(1, largest);
}

void PopupSurface::entered(wl_output* output)
{
    // An output is listed once, even if its enter event is repeated.
    if (std::ranges::find(outputsEntered, output) == outputsEntered.end())
        outputsEntered.push_back(output);
    outputsChanged();
}

void PopupSurface::left(wl_output* output)
{
    std::erase(outputsEntered, output);
    outputsChanged();
}

void PopupSurface::outputsChanged()
{
    // An output can vanish while still listed; its pointer is dropped here before scale() goes
    // through the list.
    std::erase_if(outputsEntered, [this](wl_output* output) { return !connection.findOutput(output); });
    // A fractional surface learns its scale from its own event. Otherwise the comparison is with
    // the scale last committed: moving from an output of 2 to one of 1 repaints, moving between
    // two of 1 does not.
    if (!fractional && static_cast<std::int32_t>(scale()) != committedIntegerScale)
        pictureWanted = true;
}

// --- pictures ---------------------------------------------------------------------------

ShmBuffer* PopupSurface::nextBuffer()
{
    // The scale is read once so that width and height agree: a frame of 304 by 128 at 1.5 needs a
    // buffer of 456 by 192.
    const double factor = scale();
    return buffers.next(connection.shm, scaledLength(frame.width(), factor), scaledLength(frame.height(), factor));
}

void PopupSurface::commitAcknowledgement()
{
    // Commits without attaching a buffer: the current picture stays and the acknowledgement takes
    // effect.
    ackPending = false;
    wl_surface_commit(surface);
}

// The buffer has to match the present frame and scale, so nothing may change them between
// nextBuffer and this call. Everything up to the commit is pending state that the compositor
// applies at once, so size, scale and picture change together.
void PopupSurface::present(ShmBuffer& buffer)
{
    pictureWanted = false;
    ackPending = false;  // the commit carries it
    wl_surface_attach(surface, buffer.buffer(), 0, 0);
    if (viewport) {
        // The destination is in logical units: a buffer of 456 by 192 is shown at 304 by 128.
        wp_viewport_set_destination(viewport, frame.width(), frame.height());
    } else if (connection.compositorVersion >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        // Remembered for outputsChanged, which repaints when the scale moves away from it.
        committedIntegerScale = static_cast<std::int32_t>(scale());
        wl_surface_set_buffer_scale(surface, committedIntegerScale);
    }
    // Newer compositors take damage in buffer pixels, older ones in surface units, hence the two
    // sizes.
    if (connection.compositorVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface, 0, 0, buffer.width(), buffer.height());
    else
        wl_surface_damage(surface, 0, 0, frame.width(), frame.height());
    // The picture covers the whole surface, so the compositor need not draw what lies behind it.
    // The surface copies the region, which can therefore be destroyed before the commit.
    wl_region* opaque = wl_compositor_create_region(connection.compositor);
    wl_region_add(opaque, 0, 0, frame.width(), frame.height());
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    wl_surface_commit(surface);
    // From the commit on the compositor may read the buffer until it releases it, so it must not
    // be drawn into meanwhile.
    buffer.markBusy();
}

bool PopupSurface::takeCloseRequest()
{
    // A user's request is reported once for each time it was noted. A surface closed by the
    // compositor stays closed, so closeReported keeps it from being reported at every call: the
    // first gives true, the next false.
    const bool asked = closeAsked || (closedByCompositor && !closeReported);
    closeAsked = false;
    closeReported = closeReported || closedByCompositor;
    return asked;
}

// --- the user's and the launcher's requests ---------------------------------------------

void PopupSurface::beginMove(wl_seat* seat, std::uint32_t serial)
{
    // The serial has to come from the press that starts the drag, or the compositor may ignore the
    // move. An overlay cannot be moved, so nothing happens there.
    if (toplevel)
        xdg_toplevel_move(toplevel, seat, serial);
}

void PopupSurface::activate(const char* token)
{
    // Without the protocol, or with a null or empty token, the popup simply does not ask for the
    // focus.
    if (connection.activation && token && *token)
        xdg_activation_v1_activate(connection.activation, token, surface);
}

}  // namespace platform::wayland
