// The options every Linux command is asked for: --help, -h and --version
// alone are answered on stdout; an argument that looks like any other
// GNU-style option is refused, since the program's own options are written
// /B1:, /T:, ... and a script that passes --title meant something else.
// Behind "--" every argument is text, as with GNU tools.
#pragma once

#include <optional>
#include <string_view>

// The text --help prints (before translation): each option with its
// meaning, then the exit codes.
extern const char* const helpText;

// Whether an argument looks like a GNU-style option: "-" or "--" followed by
// a letter, and no blank in it.
bool looksLikeGnuOption(std::string_view argument);

// The exit code when the arguments are answered or refused here (nothing
// else runs then), or nullopt when they describe a popup.
std::optional<int> answerConventionalOptions(int argc, const char* const* argv);
