// Popups on the current X display, measured against their peers in one
// interleaved run: time from exec to the popup's window being mapped, to its
// first complete frame (the window's contents read back until they stay the
// same: the time of the first read that already shows the final picture),
// time from exec to exit when the popup is closed as soon as it is complete,
// its memory while shown (USS, PSS and RSS) and at its peak (RSS), and
// wake-ups per second while it waits untouched.
//
//   bench_x11 [--rounds N] [--merivox2 PATH] [--also PATH]...
//
// --also adds another build of merivox2 to the same run (say, the one
// before a change), shown below the peers as "merivox2 #2" and so on. Each
// build also runs with a Hebrew and Arabic message ("... rtl"), which loads
// shaping and bidirectional order. merivox2 draws from a face cache of the
// run's own; "merivox2 no cache" is the same build with none, so that
// fontconfig is loaded as on a first start.
//
// Run it on a display without a window manager for the steadiest figures
// (e.g. under `Xvfb -displayfd 3 3>file`). A bare Xlib window (this program
// started with --bare-window) is the floor.
#include "bench_measures.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::contextSwitches;
using bench::median;
using bench::nowSeconds;
using bench::onPath;

// The floor: one window, mapped, until anything asks it to go.
int bareWindow()
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 100, 0, 0,
                                        WhitePixel(display, DefaultScreen(display)));
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XClassHint hint{const_cast<char*>("bare"), const_cast<char*>("Bare")};
    XSetClassHint(display, window, &hint);
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == ClientMessage)
            break;
    }
    XCloseDisplay(display);
    return 0;
}

struct Peer {
    std::string name;
    std::vector<std::string> argv;
    bool closesOnEscape;
    std::vector<std::pair<std::string, std::string>> environment = {};
};

struct Sample {
    double mapSeconds = 0;
    double frameSeconds = 0;
    double exitSeconds = 0;
    double peakMiB = 0;
    bench::MemoryUse memory;  // while shown, before it is closed
    double wakeupsPerSecond = 0;
};

class Bench {
public:
    explicit Bench(::Display* display) : dpy(display)
    {
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    }

    // One run; idleSeconds > 0 waits untouched that long before closing.
    // A frame run waits for the first complete frame (and so its exit time
    // counts that wait); other runs close the popup as soon as it is mapped.
    std::optional<Sample> run(const Peer& peer, double idleSeconds, bool frameRun = false)
    {
        XSync(dpy, True);
        const double start = nowSeconds();
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (const auto& a : peer.argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            for (const auto& [name, value] : peer.environment)
                setenv(name.c_str(), value.c_str(), 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1), dup2(devnull, 2);
            execvp(args[0], args.data());
            _exit(127);
        }
        Sample sample;
        Window window = waitForMap(start + 20);
        if (!window) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
        sample.mapSeconds = nowSeconds() - start;
        if (frameRun) {
            auto frame = firstCompleteFrame(window, start + 20);
            if (!frame) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                return std::nullopt;
            }
            sample.frameSeconds = *frame - start;
            sample.memory = bench::memoryUse(pid);
        }
        if (idleSeconds > 0) {
            usleep(200000);  // let start-up work settle
            const long before = contextSwitches(pid);
            usleep(static_cast<useconds_t>(idleSeconds * 1e6));
            sample.wakeupsPerSecond = static_cast<double>(contextSwitches(pid) - before) / idleSeconds;
        }
        close(window, peer.closesOnEscape);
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

    // exec to exit of a popup that closes itself after a second.
    double timeoutRun(const std::string& merivox2)
    {
        const double start = nowSeconds();
        pid_t pid = fork();
        if (pid == 0) {
            execl(merivox2.c_str(), merivox2.c_str(), "Closes by itself", "/T:1", static_cast<char*>(nullptr));
            _exit(127);
        }
        waitpid(pid, nullptr, 0);
        return nowSeconds() - start;
    }

private:
    // The first top-level window that a client maps and names with WM_CLASS.
    Window waitForMap(double giveUpAt)
    {
        const int fd = ConnectionNumber(dpy);
        while (nowSeconds() < giveUpAt) {
            while (XPending(dpy)) {
                XEvent event;
                XNextEvent(dpy, &event);
                if (event.type == CreateNotify)
                    XSelectInput(dpy, event.xcreatewindow.window, StructureNotifyMask);
                if (event.type == MapNotify && hasClass(event.xmap.window))
                    return event.xmap.window;
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return 0;
    }

    // Reads the window's picture back (its children included) until it has
    // stayed the same for a quarter of a second; returns when the first
    // read that showed that final picture was made (the middle of it).
    std::optional<double> firstCompleteFrame(Window window, double giveUpAt)
    {
        constexpr double settled = 0.25;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
            return std::nullopt;
        const auto width = static_cast<unsigned>(attributes.width), height = static_cast<unsigned>(attributes.height);
        std::string shown;
        double shownSince = 0;
        while (nowSeconds() < giveUpAt) {
            const double asked = nowSeconds();
            XImage* image = XGetImage(dpy, window, 0, 0, width, height, AllPlanes, ZPixmap);
            const double read = nowSeconds();
            if (!image)
                return std::nullopt;  // the window went away
            std::string pixels(image->data, static_cast<std::size_t>(image->bytes_per_line) * height);
            XDestroyImage(image);
            if (pixels != shown) {
                shown = std::move(pixels);
                shownSince = (asked + read) / 2;
            } else if (read - shownSince >= settled) {
                return shownSince;
            }
            usleep(100);  // leave the server to the popup between reads
        }
        return std::nullopt;
    }

    bool hasClass(Window window)
    {
        XClassHint hint{};
        if (!XGetClassHint(dpy, window, &hint))
            return false;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return true;
    }

    void close(Window window, bool byEscape)
    {
        XEvent event{};
        if (byEscape) {
            event.xkey.type = KeyPress;
            event.xkey.display = dpy;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(dpy);
            event.xkey.keycode = XKeysymToKeycode(dpy, XK_Escape);
            event.xkey.same_screen = True;
            XSendEvent(dpy, window, True, KeyPressMask, &event);
        } else {
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = wmProtocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(wmDelete);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, window, False, NoEventMask, &event);
        }
        XFlush(dpy);
    }

    ::Display* dpy;
    Atom wmProtocols = 0;
    Atom wmDelete = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 10;
    std::string merivox2 = "merivox2";
    std::vector<std::string> otherBuilds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--bare-window")
            return bareWindow();
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--merivox2" && i + 1 < argc)
            merivox2 = argv[++i];
        else if (arg == "--also" && i + 1 < argc)
            otherBuilds.push_back(argv[++i]);
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("bench_x11: no X display (set DISPLAY)\n", stderr);
        return 1;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;

    // xmessage's start depends on the locale: under C.UTF-8 Xt loads a font
    // set for every charset the locale names. merivox2 runs under C.UTF-8.
    const std::vector<std::string> xmessageArgs = {"xmessage", "-buttons", "Yes:10,No:20", "Disk full\nContinue?"};
    // merivox2's faces come from a face cache of the run's own (filled by
    // the warm-up run); "no cache" is asked to keep it where none can be
    // made, so that fontconfig answers every time, as on a first start.
    char cacheHome[] = "/tmp/bench-x11-cache-XXXXXX";
    if (!mkdtemp(cacheHome))
        return 1;
    const std::vector<std::pair<std::string, std::string>> utf8 = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    auto withCache = [&utf8](const char* home) {
        auto environment = utf8;
        environment.emplace_back("XDG_CACHE_HOME", home);
        return environment;
    };
    const std::vector<std::string> merivox2Args = {merivox2, "Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"};
    std::vector<Peer> peers = {
        {"merivox2", merivox2Args, true, withCache(cacheHome)},
        {"xmessage C", xmessageArgs, false, {{"LANG", "C"}, {"LC_ALL", "C"}}},
        {"xmessage UTF-8", xmessageArgs, false, {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}},
        {"bare Xlib", {self, "--bare-window"}, true},
    };
    if (onPath("zenity"))
        peers.push_back({"zenity", {"zenity", "--question", "--text=Disk full\nContinue?"}, false,
                         utf8});
    peers.push_back({"merivox2 no cache", merivox2Args, true, withCache("/dev/null")});
    // Each other build keeps a face cache of its own: builds whose caches
    // differ would otherwise rewrite each other's, and every run would miss.
    std::vector<std::string> otherCaches;
    for (std::size_t b = 0; b < otherBuilds.size(); ++b)
        otherCaches.push_back(std::string(cacheHome) + "/build-" + std::to_string(b + 2));
    for (std::size_t b = 0; b < otherBuilds.size(); ++b) {
        Peer other = peers[0];
        other.name = "merivox2 #" + std::to_string(b + 2);
        other.argv[0] = otherBuilds[b];
        other.environment = withCache(otherCaches[b].c_str());
        peers.push_back(other);
    }
    // Each build once more with the message in Hebrew and Arabic, which loads
    // shaping and bidirectional order.
    for (std::size_t p = 0, count = peers.size(); p < count; ++p) {
        if (peers[p].name.rfind("merivox2", 0) != 0)
            continue;
        Peer rightToLeft = peers[p];
        rightToLeft.name += " rtl";
        rightToLeft.argv = {peers[p].argv[0], "הדיסק מלא~متابعة؟", "גיבוי", "/B1:~כן", "/B2:~لا"};
        peers.push_back(rightToLeft);
    }

    Bench bench(display);
    std::vector<std::vector<Sample>> samples(peers.size());
    std::vector<std::vector<Sample>> frameSamples(peers.size());
    std::vector<std::vector<double>> wakeups(peers.size());
    for (const Peer& peer : peers)  // warm-up: the page cache, and merivox2's face cache
        bench.run(peer, 0);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t p = 0; p < peers.size(); ++p) {
            if (auto s = bench.run(peers[p], 0))
                samples[p].push_back(*s);
            if (auto s = bench.run(peers[p], 0, true))
                frameSamples[p].push_back(*s);
            if (round < 3)
                if (auto s = bench.run(peers[p], 2.0))
                    wakeups[p].push_back(s->wakeupsPerSecond);
        }
    std::vector<double> timeouts;
    for (int round = 0; round < std::min(rounds, 5); ++round)
        timeouts.push_back(bench.timeoutRun(merivox2));

    auto figureOf = [](const std::vector<Sample>& runs, double Sample::*field) {
        std::vector<double> v;
        for (const auto& s : runs)
            v.push_back(s.*field);
        return median(v);
    };
    auto figure = [&](std::size_t p, double Sample::*field) { return figureOf(samples[p], field); };
    // The first complete frame and the memory of a popup that has drawn it.
    auto frame = [&](std::size_t p) { return figureOf(frameSamples[p], &Sample::frameSeconds); };
    auto memory = [&](std::size_t p, double bench::MemoryUse::*field) {
        std::vector<double> v;
        for (const auto& s : frameSamples[p])
            v.push_back(s.memory.*field);
        return median(v);
    };
    auto uss = [&](std::size_t p) { return memory(p, &bench::MemoryUse::ussMiB); };
    auto peak = [&](std::size_t p) { return figureOf(frameSamples[p], &Sample::peakMiB); };
    // Times against xmessage under LANG=C, memory against it under C.UTF-8.
    const std::size_t xmessageC = 1, xmessageUtf8 = 2, bare = 3;
    std::printf("%d rounds, medians; ratio to xmessage in brackets (times: LANG=C, memory: C.UTF-8);\n"
                "memory while shown (smaps_rollup), peak RSS from the exit\n", rounds);
    std::printf("%-22s %16s %16s %16s %16s %8s %8s %9s %14s\n", "program", "exec->map ms", "exec->frame ms",
                "exec->exit ms", "USS MiB", "PSS MiB", "RSS MiB", "peak RSS", "idle wakeups/s");
    for (std::size_t p = 0; p < peers.size(); ++p) {
        const double map = figure(p, &Sample::mapSeconds), shown = frame(p),
                     exit = figure(p, &Sample::exitSeconds);
        std::printf("%-22s %8.1f (%4.2f) %8.1f (%4.2f) %8.1f (%4.2f) %8.2f (%4.2f) %8.2f %8.2f %9.2f %14.1f\n",
                    peers[p].name.c_str(), map * 1e3, map / figure(xmessageC, &Sample::mapSeconds), shown * 1e3,
                    shown / frame(xmessageC), exit * 1e3, exit / figure(xmessageC, &Sample::exitSeconds), uss(p),
                    uss(p) / uss(xmessageUtf8), memory(p, &bench::MemoryUse::pssMiB),
                    memory(p, &bench::MemoryUse::rssMiB), peak(p), median(wakeups[p]));
    }
    std::printf("merivox2 first complete frame: %.2f x xmessage (LANG=C), %.2f x the bare window; "
                "USS %.2f x xmessage (C.UTF-8), %.2f x xmessage (LANG=C)\n",
                frame(0) / frame(xmessageC), frame(0) / frame(bare), uss(0) / uss(xmessageUtf8),
                uss(0) / uss(xmessageC));
    std::printf("merivox2 /T:1 exec->exit: median %.3f s, worst %.3f s\n", median(timeouts),
                *std::max_element(timeouts.begin(), timeouts.end()));
    XCloseDisplay(display);
    std::filesystem::remove_all(cacheHome);
    return 0;
}
