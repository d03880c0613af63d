// What has to be in place before the application object is made: the command
// line, the fatal-error reporting, the heap, the anchor block and message
// queue, and the argument text cut where the original shell would have
// redirected or piped.
#pragma once

#include "platform/os2def.h"

#include <cstddef>
#include <string_view>

// Runs the start-up in order. A heap that cannot be set up is fatal error 218.
void startUp(int argc, const char* const* argv);

// The anchor block and message queue made by the start-up (NULLHANDLE when
// there is no display: the popup then cannot be loaded and exits with 0).
HAB processAnchorBlock();
HMQ processMessageQueue();

// Where the argument text ends: at its first "|", "<" or ">", less the blanks
// directly in front of it; quotes give no protection. The whole length when
// there is none of them.
std::size_t argumentTextCut(std::string_view argumentText);
// Ends the process's argument text there.
void cutArgumentText();
