/*
 * Gives the terminal its saved modes back when a fatal signal ends the process. Arming copies the
 * descriptor, modes and leave bytes into static storage, then installs one handler for the listed
 * signals; that handler writes the bytes, restores the modes and raises the signal again.
 * Disarming reinstates the handlers found at arming.
 */
#include "platform/tty/crash_restore.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace platform::tty {
namespace {

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int crashSignalCount = sizeof crashSignals / sizeof crashSignals[0];

// Filled before the handlers are installed and only read in them.
int terminalFd = -1;
struct termios savedModes = {};
char leaveBytes[256] = {};
std::size_t leaveLength = 0;
struct sigaction previous[crashSignalCount] = {};
bool armed = false;

extern "C" void restoreOnCrash(int signal)
{
    if (terminalFd >= 0) {
        std::size_t written = 0;
        while (written < leaveLength) {
            const ssize_t n = ::write(terminalFd, leaveBytes + written, leaveLength - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        tcsetattr(terminalFd, TCSANOW, &savedModes);
    }
    // SA_RESETHAND has put the default action back: the signal ends the process.
    raise(signal);
}

}  // namespace

void armCrashRestore(int fd, const struct termios& modes, std::string_view leave)
{
    // Without this, arming twice would save restoreOnCrash itself as the previous handler.
    disarmCrashRestore();
    terminalFd = fd;
    savedModes = modes;
    // Longer sequences are cut to the buffer: of 300 bytes, 256 are kept.
    leaveLength = std::min(leave.size(), sizeof leaveBytes);
    std::memcpy(leaveBytes, leave.data(), leaveLength);
    struct sigaction handler = {};
    handler.sa_handler = restoreOnCrash;
    // SA_NODEFER leaves the signal unblocked inside the handler, so the raise there takes effect
    // at once.
    handler.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&handler.sa_mask);
    for (int i = 0; i < crashSignalCount; ++i)
        sigaction(crashSignals[i], &handler, &previous[i]);
    armed = true;
}

void disarmCrashRestore()
{
    if (!armed) return;
    armed = false;
    for (int i = 0; i < crashSignalCount; ++i)
        sigaction(crashSignals[i], &previous[i], nullptr);
    terminalFd = -1;
}

}  // namespace platform::tty
