// What has to be in place before the application object is made: the command
// line, the fatal-error reporting, the heap, the anchor block and message
// queue, and the argument text cut where the original shell would have
// redirected or piped.
#pragma once

#include "platform/os2def.h"
#include "platform/doscalls.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Runs the start-up in order. A heap that cannot be set up is fatal error 218.
void startUp(int argc, const char* const* argv);

// The anchor block and message queue made by the start-up (NULLHANDLE when
// there is no display: the popup then cannot be loaded and exits with 0).
HAB processAnchorBlock();
HMQ processMessageQueue();

// Where the argument text ends: at its first "|", "<" or ">" inside a part
// written in the original line syntax, less the blanks directly in front of
// it; quotes give no protection there. The whole length when there is none.
// Elsewhere these characters reached the program because the user quoted
// them for the shell: they are text.
std::size_t argumentTextCut(std::string_view argumentText, const std::vector<platform::TextSpan>& lineSyntax);
// Ends the process's argument text there.
void cutArgumentText();

// The one stderr line that says what of argv the command line could not
// hold; empty when it held everything.
std::string lineCutNotice(const platform::LineCut& cut);
