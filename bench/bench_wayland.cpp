// Popups on a private headless sway, measured against their peers in one
// interleaved run: time from exec to the popup being shown (sway's window
// "new" event, sent when the first buffer is committed), time from exec to
// exit when Esc is pressed as soon as it is shown, its memory while it waits
// (USS, PSS and RSS) and at its peak (RSS), and wake-ups per second while it
// waits untouched.
//
//   bench_wayland [--rounds N] [--merivox2 PATH] [--also PATH]... [--native-only]
//
// --also adds another build of merivox2 on Wayland to the same run (say,
// the one before a change), shown as "merivox2 #2" and so on;
// --native-only leaves out the X11 and zenity rows, for a quick
// before-and-after run of native clients.
//
// Peers: merivox2 on Wayland; merivox2's X11 display under the same sway's
// XWayland, warm (XWayland already running) and cold (the first X client of
// a fresh sway, since sway keeps XWayland once started); zenity (GTK, native
// Wayland); xmessage under the same XWayland; and a bare xdg_toplevel (this program with --bare-window) as the
// floor. merivox2 draws from a face cache of the run's own, filled by a
// warm-up run of each peer, as a user's cache holds the faces their popups
// use; "merivox2 no cache" on Wayland without one, as on a first start.
// Starts its sways itself (through unshare, so also as root).
#include "bench_measures.h"
#include "sway_bench.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using bench::contextSwitches;
using bench::median;
using bench::nowSeconds;
using bench::onPath;

namespace {

struct Peer {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // besides the session's
    bool coldXWayland = false;             // each sample on a fresh sway
    bool endsOnEscape = true;              // else by its own time-out: no exit time
};

struct Sample {
    double shownSeconds = 0;
    double exitSeconds = 0;
    double peakMiB = 0;
    bench::MemoryUse memory;  // while it waits untouched (idle runs)
    double wakeupsPerSecond = 0;
};

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One run on this sway; idleSeconds > 0 waits untouched that long before Esc.
std::optional<Sample> run(const bench::Sway& sway, const Peer& peer, double idleSeconds)
{
    bench::Ipc events(sway.ipcSocket());
    bench::Keyboard keyboard(sway);
    if (!events.subscribeToWindows() || !keyboard.ready())
        return std::nullopt;
    const std::vector<std::string> environment = sway.environment(peer.environment);
    const double start = nowSeconds();
    const pid_t pid = spawn(peer.argv, environment);
    if (pid < 0)
        return std::nullopt;
    Sample sample;
    bool shown = false;
    while (!shown) {
        auto window = events.nextNewWindow(start + 30);
        if (!window)
            break;
        shown = *window == pid;
    }
    if (!shown) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    sample.shownSeconds = nowSeconds() - start;
    if (idleSeconds > 0) {
        usleep(400000);  // let start-up work and the guard against early keys settle
        const long before = contextSwitches(pid);
        usleep(static_cast<useconds_t>(idleSeconds * 1e6));
        sample.wakeupsPerSecond = static_cast<double>(contextSwitches(pid) - before) / idleSeconds;
        sample.memory = bench::memoryUse(pid);
    }
    keyboard.escape();
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (nowSeconds() - start > 30) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return std::nullopt;
        }
        usleep(200);
    }
    sample.exitSeconds = nowSeconds() - start;
    sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return sample;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 10;
    std::string merivox2 = "merivox2";
    std::vector<std::string> otherBuilds;
    bool nativeOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--bare-window")
            return bench::bareWindow();
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--merivox2" && i + 1 < argc)
            merivox2 = argv[++i];
        else if (arg == "--also" && i + 1 < argc)
            otherBuilds.push_back(argv[++i]);
        else if (arg == "--native-only")
            nativeOnly = true;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;

    // merivox2's faces come from a face cache of this run's own; "no cache"
    // is asked to keep it where none can be made.
    char cacheHome[] = "/tmp/bench-wayland-cache-XXXXXX";
    if (!mkdtemp(cacheHome))
        return 1;
    const std::string cached = std::string("XDG_CACHE_HOME=") + cacheHome;

    const std::vector<std::string> popup = {merivox2, "Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"};
    std::vector<Peer> peers = {
        {"bare native", {self, "--bare-window"}, {}},
        {"merivox2 Wayland", popup, {cached}},
        // No face cache can be made there: fontconfig is loaded every time.
        {"merivox2 no cache", popup, {"XDG_CACHE_HOME=/dev/null"}},
    };
    // Each other build keeps a face cache of its own: builds whose caches
    // differ would otherwise rewrite each other's, and every run would miss.
    for (std::size_t b = 0; b < otherBuilds.size(); ++b) {
        std::vector<std::string> other = popup;
        other[0] = otherBuilds[b];
        peers.push_back({"merivox2 #" + std::to_string(b + 2), other,
                         {cached + "/build-" + std::to_string(b + 2)}});
    }
    const std::size_t warmX11 = peers.size();
    if (!nativeOnly) {
        peers.push_back({"merivox2 X11 warm", popup, {"MERIVOX_DISPLAY=x11", cached}});
        peers.push_back({"merivox2 X11 cold", popup, {"MERIVOX_DISPLAY=x11", cached}, true});
        if (onPath("zenity"))
            peers.push_back(
                {"zenity", {"zenity", "--question", "--text=Disk full\nContinue?"}, {"GDK_BACKEND=wayland"}});
        // Under C.UTF-8 as merivox2; it closes on Esc only through the
        // window manager, so its idle runs end by its own time-out.
        if (onPath("xmessage"))
            peers.push_back({"xmessage XWayland",
                             {"xmessage", "-timeout", "3", "-buttons", "Yes:10,No:20", "Disk full\nContinue?"},
                             {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, false, false});
    }
    const std::size_t floor = 0;

    auto session = bench::Sway::start(!nativeOnly);
    if (!session)
        return 1;
    // XWayland starts with the first X client; the warm figures come after it.
    if (!nativeOnly)
        run(*session, peers[warmX11], 0);
    // Warm-up: the page cache, and merivox2's face cache.
    for (const Peer& peer : peers)
        if (!peer.coldXWayland)
            run(*session, peer, 0);

    std::vector<std::vector<Sample>> samples(peers.size());
    std::vector<std::vector<Sample>> idleSamples(peers.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t p = 0; p < peers.size(); ++p) {
            for (int idle = 0; idle < (round < 3 ? 2 : 1); ++idle) {
                std::optional<bench::Sway> fresh = peers[p].coldXWayland ? bench::Sway::start(true) : std::nullopt;
                if (peers[p].coldXWayland && !fresh)
                    continue;
                const bench::Sway& on = fresh ? *fresh : *session;
                auto s = run(on, peers[p], idle ? 2.0 : 0);
                if (!s)
                    std::fprintf(stderr, "bench_wayland: %s: no sample\n", peers[p].name.c_str());
                else
                    (idle ? idleSamples : samples)[p].push_back(*s);
            }
        }

    auto figureOf = [](const std::vector<Sample>& runs, auto field) {
        std::vector<double> v;
        for (const auto& s : runs)
            v.push_back(field(s));
        return median(v);
    };
    auto figure = [&](std::size_t p, double Sample::*field) {
        return figureOf(samples[p], [field](const Sample& s) { return s.*field; });
    };
    auto memory = [&](std::size_t p, double bench::MemoryUse::*field) {
        return figureOf(idleSamples[p], [field](const Sample& s) { return s.memory.*field; });
    };
    auto uss = [&](std::size_t p) { return memory(p, &bench::MemoryUse::ussMiB); };
    std::printf("%d rounds on sway %s, medians; ratio to the bare native client in brackets;\n"
                "memory while it waits (smaps_rollup), peak RSS from the exit\n", rounds, "headless (pixman)");
    std::printf("%-18s %16s %16s %16s %8s %8s %9s %14s\n", "program", "exec->shown ms", "exec->exit ms", "USS MiB",
                "PSS MiB", "RSS MiB", "peak RSS", "idle wakeups/s");
    std::size_t xmessage = peers.size();
    for (std::size_t p = 0; p < peers.size(); ++p) {
        if (peers[p].name.rfind("xmessage", 0) == 0)
            xmessage = p;
        const double shown = figure(p, &Sample::shownSeconds), exit = figure(p, &Sample::exitSeconds);
        char exitFigure[32] = "               -";
        if (peers[p].endsOnEscape)
            std::snprintf(exitFigure, sizeof exitFigure, "%8.1f (%5.2f)", exit * 1e3,
                          exit / figure(floor, &Sample::exitSeconds));
        std::printf("%-18s %8.1f (%5.2f) %s %8.2f (%4.2f) %8.2f %8.2f %9.2f %14.1f\n", peers[p].name.c_str(),
                    shown * 1e3, shown / figure(floor, &Sample::shownSeconds), exitFigure, uss(p), uss(p) / uss(floor),
                    memory(p, &bench::MemoryUse::pssMiB), memory(p, &bench::MemoryUse::rssMiB),
                    figure(p, &Sample::peakMiB),
                    figureOf(idleSamples[p], [](const Sample& s) { return s.wakeupsPerSecond; }));
    }
    if (xmessage < peers.size())
        std::printf("merivox2 on Wayland: USS %.2f x xmessage's under XWayland; on X11 (warm): %.2f x\n",
                    uss(1) / uss(xmessage), uss(warmX11) / uss(xmessage));
    std::filesystem::remove_all(cacheHome);
    return 0;
}
