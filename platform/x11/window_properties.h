// The properties by which window managers and tools know our windows.
#pragma once

#include "platform/x11/connection.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::x11 {

// WM_NAME and UTF-8 _NET_WM_NAME; an empty text is an empty name, not none.
void setWindowName(Connection& connection, Window window, std::u32string_view name);
// A top-level window's title: its name, and the same as its icon name
// (WM_ICON_NAME, _NET_WM_ICON_NAME) for task lists and pagers.
void setWindowTitle(Connection& connection, Window window, std::u32string_view title);
// No name at all, so that tools looking for a label find only what is shown.
void removeWindowName(Connection& connection, Window window);
void setWindowClass(Connection& connection, Window window, const char* instance, const char* className);

// _NET_WM_PID with the host's name, without which the pid means nothing.
void setProcessProperties(Connection& connection, Window window);

// Everything a top-level dialog window carries besides its name and icon:
// type, pid, protocols (close, ping), decorations and functions without
// resize, minimise or maximise, its group.
void setDialogProperties(Connection& connection, Window window, Window groupLeader);

// _NET_WM_ICON: icons in its layout (icon.h); nothing for none.
void setIcon(Connection& connection, Window window, const std::vector<std::uint32_t>& icon);

// _NET_WM_USER_TIME: the server time of the user's last action for this window.
void setUserTime(Connection& connection, Window window, Time time);

// A fixed size at a position the user's program chose.
void setFixedGeometry(Connection& connection, Window window, int x, int y, int width, int height);

// _NET_WM_STATE_ABOVE: as a property before the window is mapped, through
// the window manager afterwards.
void setKeepAbove(Connection& connection, Window window, bool above, bool mapped);

// Whether the window manager has minimised the window (WM_STATE Iconic).
bool isIconic(Connection& connection, Window window);

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW).
void requestActivation(Connection& connection, Window window);
// Asks for the window back in front with the focus after another took it,
// as the user's own choice, and raises it.
void reclaimActivation(Connection& connection, Window window, Time time);
// The root's _NET_ACTIVE_WINDOW; 0 when none is set.
Window activeWindow(Connection& connection);

}  // namespace platform::x11
