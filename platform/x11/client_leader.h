// The client leader: an unmapped window that stands for the whole program
// before the window and session managers. Every top-level window names it
// (WM_CLIENT_LEADER, the window group); it carries the program's host and
// pid, and its session id when a session manager gave one.
#pragma once

#include "platform/x11/connection.h"

#include <string_view>

namespace platform::x11 {

// The leader window, 0 when it cannot be made.
Window createClientLeader(Connection& connection);

// Makes a top-level window a member of the leader's group.
void joinClientLeader(Connection& connection, Window window, Window leader);

// SM_CLIENT_ID on the leader.
void setSessionClientId(Connection& connection, Window leader, std::string_view clientId);

}  // namespace platform::x11
