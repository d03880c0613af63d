/*
 * Turns termination signals and resizes into flags that ordinary code collects later. The
 * constructor installs one handler for the watched signals, then blocks them and derives the mask
 * under which a wait lets them in. recordSignal stores what came, the take methods hand it over
 * once, and restore puts the program's handlers and mask back.
 */
#include "platform/tty/signals.h"

namespace platform::tty {
namespace {

volatile std::sig_atomic_t pendingTermination = 0;
volatile std::sig_atomic_t pendingResize = 0;

extern "C" void recordSignal(int signal)
{
    if (signal == SIGWINCH)
        pendingResize = 1;
    else
        pendingTermination = signal;
}

}  // namespace

TerminalSignals::TerminalSignals()
{
    pendingTermination = 0;
    pendingResize = 0;
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int i = 0; i < watchedCount; ++i) {
        struct sigaction current = {};
        sigaction(watched[i], nullptr, &current);
        // A signal the program was told to ignore (nohup) stays ignored.
        if (watched[i] != SIGWINCH && current.sa_handler == SIG_IGN) continue;
        struct sigaction handler = {};
        handler.sa_handler = recordSignal;
        sigemptyset(&handler.sa_mask);
        if (sigaction(watched[i], &handler, &previous_[i]) == 0) {
            installed_[i] = true;
            sigaddset(&blocked, watched[i]);
        }
    }
    sigprocmask(SIG_BLOCK, &blocked, &previousMask_);
    waitMask_ = previousMask_;
    for (int i = 0; i < watchedCount; ++i)
        if (installed_[i]) sigdelset(&waitMask_, watched[i]);
    active_ = true;
}

TerminalSignals::~TerminalSignals()
{
    restore();
}

int TerminalSignals::takeTermination()
{
    // No signal is lost between the read and the clear, since the handler runs only inside the
    // waits.
    const int signal = pendingTermination;
    pendingTermination = 0;
    return signal;
}

bool TerminalSignals::takeResize()
{
    const bool resized = pendingResize != 0;
    pendingResize = 0;
    return resized;
}

void TerminalSignals::restore()
{
    if (!active_) return;
    active_ = false;
    // Handlers go back before the mask, so that a signal still pending meets the program's own
    // handler, not recordSignal.
    for (int i = 0; i < watchedCount; ++i)
        if (installed_[i]) sigaction(watched[i], &previous_[i], nullptr);
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

void TerminalSignals::restoreAndRaise(int signal)
{
    restore();
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // The program's own mask may block the signal; raise would then only leave it pending.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

}  // namespace platform::tty
