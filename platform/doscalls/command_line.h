// The command-line block of the process: the program name, a NUL, the
// argument text, a NUL and a NUL. The argument text is what the user typed
// after the program name, double quotes included; on Linux the shell has
// already taken the quotes away, so it is rebuilt from argv (see
// rebuildArgumentText). The block is writable: the start-up ends the argument
// text early by writing NULs into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// One piece per argument, joined by single blanks:
//   begins with a double quote       -> itself
//   "/B1:", "/B2:", "/B3:", "/F:"    -> itself when its value begins with a
//     (any case)                        double quote, else the prefix and the
//                                       value enclosed in double quotes
//   any other beginning with "/"     -> itself
//   anything else, "" included       -> enclosed in double quotes
std::string rebuildArgumentText(int argc, const char* const* argv);

// Builds and keeps the block from argv (argv[0] is the program name).
void setCommandLine(int argc, const char* const* argv);
// Keeps a block holding the program name "merivox2" and this argument text
// as it stands (bytes behind a NUL in it are never read).
void setArgumentText(std::string_view argumentText);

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
