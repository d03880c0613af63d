// The signals the terminal display must see: termination signals, after
// which the terminal is restored before the signal ends the process, and
// SIGWINCH for a resize.
//
// While the display is open these signals stay blocked and are let through
// only inside the display's waits (ppoll with the wait mask). So a handler
// only records the signal, and the restoring runs in the ordinary flow of
// the program, never in the middle of drawing.
#pragma once

#include <csignal>

namespace platform::tty {

class TerminalSignals {
public:
    TerminalSignals();
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // The mask to wait with: the program's own, with our signals let through.
    const sigset_t& waitMask() const { return waitMask_; }

    // The termination signal that arrived, 0 when none; clears it.
    int takeTermination();
    // Whether the terminal was resized since the last call.
    bool takeResize();

    // Puts back the program's handlers and mask, then delivers signal as the
    // program would have received it: the default action ends the process.
    void restoreAndRaise(int signal);
    // Puts back the program's handlers and mask; safe to call twice.
    void restore();

private:
    static constexpr int watched[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH};
    static constexpr int watchedCount = sizeof watched / sizeof watched[0];

    struct sigaction previous_[watchedCount] = {};
    bool installed_[watchedCount] = {};
    sigset_t previousMask_ = {};
    sigset_t waitMask_ = {};
    bool active_ = false;
};

}  // namespace platform::tty
