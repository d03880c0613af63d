// The properties by which window managers and tools know our windows.
#pragma once

#include "platform/x11/connection.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::x11 {

// WM_NAME and UTF-8 _NET_WM_NAME; an empty text is an empty name, not none.
void setWindowName(Connection& connection, Window window, std::u32string_view name);
void setWindowClass(Connection& connection, Window window, const char* instance, const char* className);

// Everything a top-level dialog window carries besides its name: type, pid,
// protocols, decorations without resize controls, icon.
void setDialogProperties(Connection& connection, Window window, const std::vector<std::uint32_t>& icon);

// A fixed size at a position the user's program chose.
void setFixedGeometry(Connection& connection, Window window, int x, int y, int width, int height);

// _NET_WM_STATE_ABOVE: as a property before the window is mapped, through
// the window manager afterwards.
void setKeepAbove(Connection& connection, Window window, bool above, bool mapped);

// Whether the window manager has minimised the window (WM_STATE Iconic).
bool isIconic(Connection& connection, Window window);

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW).
void requestActivation(Connection& connection, Window window);

}  // namespace platform::x11
