// The controlling terminal under curses: opened on /dev/tty with newterm so
// that redirected or closed stdin, stdout and stderr change nothing, shown
// on the alternate screen, and restored to exactly its former modes.
#pragma once

#include <termios.h>

#include <cstdio>
#include <memory>
#include <string>

struct screen;  // curses' SCREEN

namespace platform::tty {

class TerminalSession {
public:
    // Null when there is no controlling terminal, or TERM is unset or cannot
    // move the cursor; whyNot then says which, in a few words to follow
    // "no display, and" (empty: there is no terminal at all). Must be called
    // with the terminal signals in place, so that curses installs no handlers
    // of its own for them.
    static std::unique_ptr<TerminalSession> open(std::string& whyNot);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Leaves curses and the alternate screen and puts the saved modes back.
    // Safe to call twice; also runs at exit() if the owner never did.
    void close();
    bool isOpen() const { return screen_ != nullptr; }

    int fd() const { return fd_; }
    bool utf8() const { return utf8_; }
    bool canUnderline() const { return canUnderline_; }

    // Reads the terminal's size again after a SIGWINCH.
    void updateSize();

private:
    TerminalSession() = default;

    int fd_ = -1;
    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
    struct screen* screen_ = nullptr;
    struct termios savedModes_ = {};
    bool modesSaved_ = false;
    bool utf8_ = false;
    bool canUnderline_ = false;
};

}  // namespace platform::tty
