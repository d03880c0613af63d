// One pane of a private tmux server, running the program under test.
//
// The pane runs a small shell script that notes `stty -g` before the
// program, runs it with DISPLAY unset, then writes its exit status and
// `stty -g` again to files. Everything waits for what it expects with a
// generous limit and fails with the last screen, so a slow machine only
// makes the tests slower.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class TmuxPane {
public:
    struct Options {
        int columns = 80;
        int rows = 24;
        std::string redirect;          // appended to the program's command, e.g. "> out 2>&1"
        std::string before;            // shell commands run before the program
        bool ignoreHangUp = false;     // the script ignores SIGHUP (and so does the program)
        std::string program;           // run in place of the program under test (empty: that one)
    };

    // arguments are passed to the program one by one; "$(...)" is not expanded.
    explicit TmuxPane(const std::vector<std::string>& arguments);
    TmuxPane(const std::vector<std::string>& arguments, const Options& options);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    std::string capture() const;                       // the pane's text, one line per row
    std::vector<std::string> lines() const;
    // The first wait that succeeds is taken for the popup having been seen:
    // keys sent later wait until it counts them (answerGuard after that).
    bool waitFor(const std::function<bool(const std::string&)>& ready) const;
    bool waitForText(const std::string& text) const;
    void sendKeys(const std::vector<std::string>& keys) const;  // tmux key names
    void sendLiteral(const std::string& bytes) const;
    std::string tmux(const std::string& command) const;         // output of a tmux command
    void signalProgram(int signal) const;

    std::optional<int> exitStatus() const;  // waits for the program to end
    std::string sttyBefore() const;
    std::string sttyAfter() const;          // waits for it
    std::string file(const std::string& name) const;
    const std::string& directory() const { return directory_; }

    void sendKeysAtOnce(const std::vector<std::string>& keys) const;  // without waiting for the guard

    static constexpr std::chrono::seconds patience{20};
    // A popup ignores keys for this long after it is shown: they were typed
    // for another program. It is drawn after it is shown, so this long after
    // the test first sees it, keys count.
    static constexpr std::chrono::milliseconds answerGuard{300};

private:
    std::string socket_;
    std::string socketPath_;
    std::string directory_;
    pid_t paneGroup_ = 0;  // the pane's process group (its first process's id)
    mutable std::optional<std::chrono::steady_clock::time_point> seen_;
    void afterGuard() const;
};

std::string shellQuoted(const std::string& text);
