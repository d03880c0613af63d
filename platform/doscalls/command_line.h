// The command-line block of the process: the program name, a NUL, the
// argument text, a NUL and a NUL. The argument text is what the user typed
// after the program name, double quotes included; on Linux the shell has
// already taken the quotes away, so it is rebuilt from argv (see
// argument_rebuild.h). The block is writable: the start-up ends the argument
// text early by writing NULs into it.
#pragma once

#include "platform/doscalls/argument_rebuild.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Builds and keeps the block from argv (argv[0] is the program name), and
// says what of argv the line could not hold.
LineCut setCommandLine(int argc, const char* const* argv);
// Keeps a block holding the program name "merivox2" and this argument text
// as it stands (bytes behind a NUL in it are never read), all of it in the
// original line syntax.
void setArgumentText(std::string_view argumentText);

// The parts of the argument text written in the original line syntax, where
// "|", "<" and ">" were the shell's and end the line.
const std::vector<TextSpan>& lineSyntaxSpans();

// Ends the argument text after its first `length` bytes: the bytes from there
// to its end become NULs. A length beyond the end changes nothing.
void truncateArgumentText(std::size_t length);

// The block as kept; null until one of the calls above.
char* commandLineBlock();
// The argument text inside the block, up to its first NUL; "" before any block.
char* argumentText();
// Changes each time the argument text changes, so that readers may keep
// positions in it between calls.
unsigned long argumentTextGeneration();

}  // namespace platform
