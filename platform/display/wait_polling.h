// A display's wait source (the accessibility bus) in the display's own
// poll(): the descriptor to add, and the source's turn when it is ready.
#pragma once

#include "platform/display.h"

#include <poll.h>

#include <optional>

namespace platform {

// The source's descriptor as poll takes it; fd -1 (poll skips it) when
// there is no source or it has nothing to watch.
pollfd pollDescriptorOf(WaitSource* source);

// The source's work after poll reported revents on its descriptor; a
// hang-up or error counts as readable, so the source reads the end itself.
std::optional<DisplayEvent> serveAfterPoll(WaitSource& source, short revents);

}  // namespace platform
