// A last restoring of the terminal when the program crashes (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): the saved modes are put back and the
// alternate screen left, with async-signal-safe calls only, before the
// signal ends the process as it would have.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::tty {

// leave: the bytes that take the terminal out of what curses switched on.
void armCrashRestore(int fd, const struct termios& modes, std::string_view leave);
// Puts the program's own handlers back; safe to call when not armed.
void disarmCrashRestore();

}  // namespace platform::tty
