// Startup notification: a launcher that shows a busy cursor or a "starting"
// entry for the popup passes an id in DESKTOP_STARTUP_ID; the popup tells it
// that it is up with a "remove" message, and takes the time of the launching
// click or key press from the id for _NET_WM_USER_TIME.
#pragma once

#include "platform/x11/connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::x11 {

// DESKTOP_STARTUP_ID, taken out of the environment so that nothing started
// later inherits it. None when unset or when it cannot be a launcher's id
// (empty, not UTF-8, absurdly long): it comes from outside the program.
std::optional<std::string> takeStartupId();

// The server time at the end of an id ("..._TIME<decimal>"), if it has one.
std::optional<std::uint32_t> launchTime(std::string_view startupId);

// The message text "remove: ID=<value>": the value quoted, with the quote
// and the backslash escaped, whatever the id holds.
std::string startupRemoveMessage(std::string_view startupId);

// Broadcasts a message to the root window in the protocol's 20-byte pieces,
// from one of our windows.
void sendStartupMessage(Connection& connection, Window from, std::string_view message);

}  // namespace platform::x11
