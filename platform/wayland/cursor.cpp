/*
 * Puts a cursor picture under a seat's pointer, by cursor-shape where the seat has that device and
 * otherwise by drawing an arrow from an XCursor theme. In the theme case the theme is loaded for
 * the wanted scale, its first image is attached to a surface made on first need, and that surface
 * is handed to the pointer. Theme, arrow and surface stay in the object between calls, so a
 * repeated scale reloads nothing. Both ways pass the seat's latest enter serial, which the
 * compositor checks.
 */
#include "platform/wayland/cursor.h"

#include <wayland/cursor-shape-v1-client.h>

#include <cstdlib>

namespace platform::wayland {
namespace {

// Falls back to 24 unless the number lies in 1 to 256: "48" gives 48, while "abc", "0" and "300"
// give 24.
int themeSize()
{
    const char* size = std::getenv("XCURSOR_SIZE");
    const int asked = size ? std::atoi(size) : 0;
    return asked > 0 && asked <= 256 ? asked : 24;
}

}  // namespace

Cursor::~Cursor()
{
    if (surface)
        wl_surface_destroy(surface);
    if (theme)
        wl_cursor_theme_destroy(theme);
}

bool Cursor::loadTheme(int scale)
{
    if (theme && themeScale == scale)
        return arrow != nullptr;
    // The arrow belongs to the theme and dies with it, so it is looked up again after each load.
    if (theme)
        wl_cursor_theme_destroy(theme);
    themeScale = scale;
    theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), themeSize() * scale, connection.shm);
    arrow = nullptr;
    if (!theme)
        return false;
    for (const char* name : {"default", "left_ptr"})
        if (!arrow)
            arrow = wl_cursor_theme_get_cursor(theme, name);
    return arrow != nullptr;
}

void Cursor::show(Seat& seat, int scale)
{
    if (!seat.pointer() || connection.lost())
        return;
    if (seat.cursorShape()) {
        wp_cursor_shape_device_v1_set_shape(seat.cursorShape(), seat.enterSerial(),
                                            WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_DEFAULT);
        return;
    }
    if (!loadTheme(scale) || arrow->image_count == 0)
        return;  // the compositor keeps whatever cursor it shows
    wl_cursor_image* image = arrow->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer)
        return;
    if (!surface)
        surface = wl_compositor_create_surface(connection.compositor);
    if (connection.compositorVersion >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        wl_surface_set_buffer_scale(surface, scale);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, static_cast<std::int32_t>(image->width), static_cast<std::int32_t>(image->height));
    wl_surface_commit(surface);
    // The hotspot is in surface coordinates, not buffer pixels: at scale 2 an image hotspot of 8
    // is sent as 4.
    wl_pointer_set_cursor(seat.pointer(), seat.enterSerial(), surface,
                          static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
}

}  // namespace platform::wayland
