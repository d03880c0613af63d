// The AT-SPI events for a change of the accessible tree, as D-Bus signals:
// what a screen reader listens to so that it speaks when a window opens and
// as the focus moves.
#pragma once

#include "platform/a11y/accessible_tree.h"
#include "platform/a11y/object_server.h"

#include "platform/a11y/libdbus.h"

#include <functional>

namespace platform::a11y {

// Builds the signals for one change and hands each to send, which owns it.
void emitSignals(const TreeChange& change, const ObjectServer& server, const std::function<void(DBusMessage*)>& send);

// AT-SPI's name of a state in its events ("focused", "is-default", ...).
const char* stateEventName(State state);

}  // namespace platform::a11y
