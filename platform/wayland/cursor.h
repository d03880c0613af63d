// The pointer's picture over the popup: the compositor's own default shape
// where it offers cursor-shape, else the default arrow of the user's
// cursor theme (XCURSOR_THEME, XCURSOR_SIZE), loaded the first time the
// pointer comes over the popup.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/seat.h"

#include <wayland-cursor.h>

namespace platform::wayland {

class Cursor {
public:
    explicit Cursor(Connection& opened) : connection(opened) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The pointer of this seat has just entered one of our surfaces.
    void show(Seat& seat, int scale);

private:
    bool loadTheme(int scale);

    Connection& connection;
    wl_cursor_theme* theme = nullptr;
    wl_cursor* arrow = nullptr;
    wl_surface* surface = nullptr;
    int themeScale = 0;
};

}  // namespace platform::wayland
