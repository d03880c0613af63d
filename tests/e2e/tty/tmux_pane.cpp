#include "tmux_pane.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Blocks until the command closes its output. Only stdout is returned; the exit status is dropped,
// and a failed popen gives "".
std::string run(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

// A missing file reads as "", which file() takes as "not written yet".
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Asks once more after the limit, so a condition met during the last 50 ms sleep still counts.
template <typename Ready>
bool poll(Ready ready)
{
    const auto limit = std::chrono::steady_clock::now() + TmuxPane::patience;
    while (std::chrono::steady_clock::now() < limit) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready();
}

}  // namespace

// A quote inside closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

TmuxPane::TmuxPane(const std::vector<std::string>& arguments) : TmuxPane(arguments, Options{}) {}

TmuxPane::TmuxPane(const std::vector<std::string>& arguments, const Options& options)
{
    if (run("command -v tmux").empty()) ADD_FAILURE() << "tmux is not installed (scripts/install-deps.sh --test)";
    char pattern[] = "/tmp/merivox2-tty-XXXXXX";
    directory_ = mkdtemp(pattern) ? pattern : "/tmp";
    socket_ = "merivox2-e2e-" + std::to_string(getpid()) + "-" + directory_.substr(directory_.rfind('-') + 1);

    std::string program = shellQuoted(options.program.empty() ? std::string(MERIVOX_PROGRAM) : options.program);
    for (const auto& argument : arguments) program += " " + shellQuoted(argument);
    const std::string d = shellQuoted(directory_);
    std::string script = "cd " + d + "; ";
    if (options.ignoreHangUp) script += "trap '' HUP; ";
    script += (options.before.empty() ? std::string(":") : options.before) + "; stty -g > stty.before; ";
    // The program's own process id goes to a file, so a test can signal it alone.
    script += "sh -c 'echo $$ > pid; exec \"$@\"' merivox2 " + program + " " + options.redirect + "; ";
    // The pane lives on after the program so that its last screen can be
    // read; the destructor ends it (and whatever else the pane started) by
    // its process group. The sleep is only the bound for a test program that
    // died before its destructor ran.
    script += "echo $? > status.new; stty -g > stty.after; mv status.new status; exec sleep 300";

    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u MERIVOX_DISPLAY LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c " +
                                shellQuoted(script);
    tmux("-f /dev/null new-session -d -x " + std::to_string(options.columns) + " -y " +
         std::to_string(options.rows) + " " + shellQuoted(command));
    // tmux starts the pane's command in a session (and process group) of its
    // own; nothing in the pane makes another, so the group holds all of it.
    paneGroup_ = std::atoi(tmux("display-message -p '#{pane_pid}'").c_str());
    const char* socketDirectory = std::getenv("TMUX_TMPDIR");
    socketPath_ = std::string(socketDirectory && *socketDirectory ? socketDirectory : "/tmp") + "/tmux-" +
                  std::to_string(getuid()) + "/" + socket_;
}

TmuxPane::~TmuxPane()
{
    // Killing the server hangs the pane up, which a pane that ignores
    // SIGHUP outlives: its processes are ended by their group instead.
    if (paneGroup_ > 1)
        kill(-paneGroup_, SIGKILL);
    tmux("kill-server");
    if (socketPath_.find("merivox2-e2e-") != std::string::npos) unlink(socketPath_.c_str());
    run("rm -rf " + shellQuoted(directory_));
}

std::string TmuxPane::tmux(const std::string& command) const
{
    return run("tmux -L " + shellQuoted(socket_) + " " + command + " 2>&1");
}

std::string TmuxPane::capture() const { return tmux("capture-pane -p"); }

std::vector<std::string> TmuxPane::lines() const
{
    std::vector<std::string> rows;
    std::istringstream text(capture());
    for (std::string line; std::getline(text, line);) rows.push_back(line);
    return rows;
}

bool TmuxPane::waitFor(const std::function<bool(const std::string&)>& ready) const
{
    const bool found = poll([&] { return ready(capture()); });
    if (found && !seen_) seen_ = std::chrono::steady_clock::now();
    return found;
}

// Does nothing before the first successful wait, and does not delay once the guard has passed.
void TmuxPane::afterGuard() const
{
    if (seen_) std::this_thread::sleep_until(*seen_ + answerGuard);
}

bool TmuxPane::waitForText(const std::string& text) const
{
    return waitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

void TmuxPane::sendKeys(const std::vector<std::string>& keys) const
{
    afterGuard();
    sendKeysAtOnce(keys);
}

void TmuxPane::sendKeysAtOnce(const std::vector<std::string>& keys) const
{
    for (const auto& key : keys) tmux("send-keys " + shellQuoted(key));
}

void TmuxPane::sendLiteral(const std::string& bytes) const
{
    afterGuard();
    tmux("send-keys -l " + shellQuoted(bytes));
}

void TmuxPane::signalProgram(int signal) const
{
    const std::string pid = file("pid");
    // An empty pid would become 0, and kill(0) signals the test's own process group.
    if (!pid.empty()) kill(std::atoi(pid.c_str()), signal);
}

std::optional<int> TmuxPane::exitStatus() const
{
    const std::string path = directory_ + "/status";
    if (!poll([&] { return exists(path); })) return std::nullopt;
    return std::atoi(readFile(path).c_str());
}

std::string TmuxPane::sttyBefore() const
{
    // The script writes stty.before ahead of pid, so pid's existence means the modes are noted.
    poll([&] { return exists(directory_ + "/pid"); });
    return readFile(directory_ + "/stty.before");
}

std::string TmuxPane::sttyAfter() const
{
    exitStatus();
    return readFile(directory_ + "/stty.after");
}

std::string TmuxPane::file(const std::string& name) const
{
    // Waits for content, not existence: the shell creates the file before echo fills it.
    if (name == "pid") poll([&] { return !readFile(directory_ + "/pid").empty(); });
    return readFile(directory_ + "/" + name);
}
