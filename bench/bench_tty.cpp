// The terminal display against whiptail and dialog, each in a tmux pane of
// 80 x 24 with DISPLAY unset, runs interleaved:
//   - time from exec to the first complete frame (message and every button
//     label on the screen), median of the runs;
//   - wake-ups per second while idle: context switches of the process over a
//     quiet interval once the frame is up;
//   - its memory once the frame is up (USS, PSS and RSS from smaps_rollup),
//     for a Latin and a Hebrew message (the Hebrew one loads the Unicode
//     module, as whiptail loads FriBidi);
// and on a bare pseudo-terminal the first frame again, then one Esc: from
// writing it to the end of the process.
// Usage: bench_tty [path/to/merivox2] [runs]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_measures.h"

namespace {

// Returns what the command wrote to standard output. Its exit status is dropped, so a failed
// command shows only as missing output.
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

// A file that cannot be opened reads as empty text, which measure takes as "no value".
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes one shell word of any text: a single quote closes the quoting, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Uses the system clock because the result is compared with the output of "date +%s%N" in another
// process; a steady clock has a different starting point.
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Peer {
    std::string name;
    std::string command;               // shell words
    std::vector<std::string> visible;  // all on screen: the frame is complete
};

struct Sample {
    double firstFrameMs = -1;
    double wakeupsPerSecond = -1;
    bench::MemoryUse memory;
};

// The search text matches both the voluntary and the nonvoluntary line, and their counts are
// added. A process that is gone gives 0.
long contextSwitches(const std::string& pid)
{
    std::istringstream status(readFile("/proc/" + pid + "/status"));
    long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos) total += std::atol(line.substr(line.find(':') + 1).c_str());
    return total;
}

class Server {
public:
    Server() : socket_("merivox2-bench-" + std::to_string(getpid()))
    {
        // mkdtemp overwrites the X characters in place, hence a writable array and not a literal.
        char pattern[] = "/tmp/merivox2-bench-XXXXXX";
        directory_ = mkdtemp(pattern);
        // The empty configuration keeps a user's tmux settings out of the figures, and the sleep
        // holds the pane open until the first sample.
        tmux("-f /dev/null new-session -d -x 80 -y 24 'sleep 3600'");
        // Without this, a peer that ends by itself would close the only pane and with it the
        // session.
        tmux("set-option -g remain-on-exit on");
    }
    ~Server()
    {
        tmux("kill-server");
        // tmux keeps its sockets in a per-user directory below TMUX_TMPDIR, or below /tmp when
        // that is unset or empty.
        const char* tmp = std::getenv("TMUX_TMPDIR");
        unlink((std::string(tmp && *tmp ? tmp : "/tmp") + "/tmux-" + std::to_string(getuid()) + "/" + socket_).c_str());
        run("rm -rf " + quoted(directory_));
    }
    std::string tmux(const std::string& command) const { return run("tmux -L " + socket_ + " " + command + " 2>/dev/null"); }

    Sample measure(const Peer& peer, double idleSeconds) const
    {
        Sample sample;
        const std::string d = quoted(directory_);
        run("rm -f " + d + "/t0 " + d + "/pid");
        const std::string script = "cd " + d + " && echo $$ > pid && date +%s%N > t0 && exec " + peer.command;
        tmux("respawn-pane -k -t 0 " +
             quoted("env -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c " + quoted(script)));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        long long seen = 0;
        while (std::chrono::steady_clock::now() < limit) {
            const std::string screen = tmux("capture-pane -p -t 0");
            const long long at = nowNs();
            if (std::all_of(peer.visible.begin(), peer.visible.end(),
                            [&](const std::string& text) { return screen.find(text) != std::string::npos; })) {
                seen = at;
                break;
            }
        }
        const long long start = std::atoll(readFile(directory_ + "/t0").c_str());
        if (seen && start) sample.firstFrameMs = double(seen - start) / 1e6;
        const std::string pid = readFile(directory_ + "/pid");
        if (seen && !pid.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sample.memory = bench::memoryUse(std::atoi(pid.c_str()));
            const long before = contextSwitches(pid.substr(0, pid.find('\n')));
            std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
            const long after = contextSwitches(pid.substr(0, pid.find('\n')));
            sample.wakeupsPerSecond = double(after - before) / idleSeconds;
        }
        tmux("respawn-pane -k -t 0 'sleep 3600'");
        return sample;
    }

private:
    std::string socket_;
    std::string directory_;
};

struct BareRun {
    double frameMs = -1;
    double escapeMs = -1;
};

// The same start on a bare pseudo-terminal of 80 x 24, without tmux in the
// way: from fork to the last byte of the first frame, the frame being over
// once the program has written nothing for a quiet interval. Then one Esc,
// written alone: from then until the process has ended.
BareRun barePtyRun(const std::string& command)
{
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return {};
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        // exec replaces the shell, so the pid from forkpty is the program's own and waitpid sees
        // its end directly.
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        // Leaves without running the parent's exit handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    constexpr int quietMs = 60;
    std::chrono::steady_clock::time_point last{};
    bool seen = false;
    char buffer[65536];
    for (;;) {
        pollfd watched{master, POLLIN, 0};
        // Waits up to 5 seconds for the first output, then takes 60 ms of silence as the end of
        // the frame. The silence is not counted: if the last read is at 12 ms, the loop ends near
        // 72 ms and frameMs is 12.
        if (poll(&watched, 1, seen ? quietMs : 5000) <= 0) break;
        if (read(master, buffer, sizeof buffer) <= 0) break;
        last = std::chrono::steady_clock::now();
        seen = true;
    }
    BareRun result;
    if (seen) result.frameMs = std::chrono::duration<double, std::milli>(last - start).count();

    // Esc, then drain what the program writes on its way out until it ends.
    const auto escape = std::chrono::steady_clock::now();
    // When no frame came or Esc could not be written, the loop below is skipped, escapeMs stays -1
    // and the child is killed.
    bool ended = seen && write(master, "\x1b", 1) == 1 ? false : true;
    const auto limit = escape + std::chrono::seconds(5);
    while (!ended && std::chrono::steady_clock::now() < limit) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.escapeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - escape).count();
            close(master);
            return result;
        }
        pollfd watched{master, POLLIN, 0};
        // The 1 ms wait paces the loop and bounds how late an exit is noticed. Reading goes on so
        // that the program cannot block on a full terminal buffer before it ends.
        if (poll(&watched, 1, 1) > 0 && read(master, buffer, sizeof buffer) <= 0) {
            // The terminal's last user is gone: the process is ending.
            waitpid(pid, &status, 0);
            result.escapeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - escape).count();
            close(master);
            return result;
        }
    }
    // Reached without a measured exit; the child is still reaped, so no zombie or stray process
    // disturbs later runs.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return result;
}

// For an even count this takes the upper of the two middle values: 1, 2, 3, 4 gives 3. An empty
// list gives -1, which the table then prints.
double median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string defaultProgram()
{
    char self[4096] = {};
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? std::size_t(length) : 0);
    // Replaces the program's own file name: /x/bench/bench_tty leads to /x/bench/../app/merivox2.
    return path.substr(0, path.rfind('/')) + "/../app/merivox2";
}

}  // namespace

int main(int argc, char** argv)
{
    char resolved[4096] = {};
    const std::string given = argc > 1 ? argv[1] : defaultProgram();
    const std::string program = realpath(given.c_str(), resolved) ? resolved : given;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_tty: no program at %s\n", program.c_str());
        return 1;
    }
    const std::string message = "Disk full. Continue with the backup?";
    const std::string hebrew = "\xd7\x94\xd7\x93\xd7\x99\xd7\xa1\xd7\xa7 \xd7\x9e\xd7\x9c\xd7\x90";  // "הדיסק מלא"
    const std::string hebrewShown = "\xd7\x90\xd7\x9c\xd7\x9e \xd7\xa7\xd7\xa1\xd7\x99\xd7\x93\xd7\x94";
    const std::vector<Peer> peers = {
        {"merivox2", quoted(program) + " " + quoted(message) + " Backup /B1:~Yes /B2:~No", {message, "Yes", "No", "Backup"}},
        {"whiptail", "whiptail --title Backup --yesno " + quoted(message) + " 9 51", {message, "<Yes>", "<No>", "Backup"}},
        {"dialog", "dialog --title Backup --yesno " + quoted(message) + " 9 51", {message, "Yes", "No", "Backup"}},
        {"merivox2-he", quoted(program) + " " + quoted(hebrew) + " Backup /B1:~Yes /B2:~No", {hebrewShown, "Yes", "No"}},
        {"whiptail-he", "whiptail --title Backup --yesno " + quoted(hebrew) + " 9 51", {"<Yes>", "<No>", "Backup"}},
    };
    for (const auto& peer : peers)
        if (peer.name.rfind("merivox2", 0) != 0 && run("command -v " + peer.command.substr(0, peer.command.find(' '))).empty()) {
            std::fprintf(stderr, "bench_tty: %s is not installed\n", peer.name.c_str());
            return 1;
        }

    Server server;
    std::vector<std::vector<double>> frames(peers.size()), wakeups(peers.size()), bare(peers.size()),
        escapes(peers.size()), uss(peers.size()), pss(peers.size()), rss(peers.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t p = 0; p < peers.size(); ++p) {
            // Idle wake-ups need a longer quiet interval; measure them on a few runs only.
            const bool idleRun = i < 3;
            const Sample sample = server.measure(peers[p], idleRun ? 2.0 : 0.0);
            if (sample.firstFrameMs >= 0) frames[p].push_back(sample.firstFrameMs);
            if (idleRun && sample.wakeupsPerSecond >= 0) wakeups[p].push_back(sample.wakeupsPerSecond);
            if (sample.memory.rssMiB > 0) {
                uss[p].push_back(sample.memory.ussMiB);
                pss[p].push_back(sample.memory.pssMiB);
                rss[p].push_back(sample.memory.rssMiB);
            }
            const BareRun run = barePtyRun(peers[p].command);
            if (run.frameMs >= 0) bare[p].push_back(run.frameMs);
            if (run.escapeMs >= 0) escapes[p].push_back(run.escapeMs);
        }
    }

    const double whiptailFrame = median(frames[1]);
    const double whiptailBare = median(bare[1]);
    std::printf("terminal display, tmux 80 x 24, %d interleaved runs (median)\n", runs);
    std::printf("%-12s %16s %12s %18s %14s %12s %14s %9s %9s %9s\n", "program", "first frame ms", "vs whiptail",
                "idle wake-ups/s", "bare pty ms", "vs whiptail", "Esc to exit ms", "USS MiB", "PSS MiB", "RSS MiB");
    for (std::size_t p = 0; p < peers.size(); ++p) {
        const double frame = median(frames[p]);
        const double bareFrame = median(bare[p]);
        std::printf("%-12s %16.1f %11.2fx %18.2f %14.1f %11.2fx %14.1f %9.2f %9.2f %9.2f\n", peers[p].name.c_str(), frame,
                    whiptailFrame > 0 ? frame / whiptailFrame : 0.0, median(wakeups[p]), bareFrame,
                    whiptailBare > 0 ? bareFrame / whiptailBare : 0.0, median(escapes[p]), median(uss[p]),
                    median(pss[p]), median(rss[p]));
    }
    std::printf("targets: merivox2 first frame <= 0.5x whiptail; 0 idle wake-ups/s; Esc to exit < 15 ms\n");
    return 0;
}
