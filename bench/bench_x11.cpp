// Popups on the current X display, measured against their peers in one
// interleaved run: time from exec to the popup's window being mapped, time
// from exec to exit when the popup is closed as soon as it is mapped, peak
// resident memory, and wake-ups per second while it waits untouched.
//
//   bench_x11 [--rounds N] [--merivox2 PATH]
//
// Run it on a display without a window manager for the steadiest figures
// (e.g. under `Xvfb -displayfd 3 3>file`). A bare Xlib window (this program
// started with --bare-window) is the floor.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

double nowSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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
};

struct Sample {
    double mapSeconds = 0;
    double exitSeconds = 0;
    double peakMiB = 0;
    double wakeupsPerSecond = 0;
};

long contextSwitches(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::atol(line.substr(line.find(':') + 1).c_str());
    return total;
}

class Bench {
public:
    explicit Bench(::Display* display) : dpy(display)
    {
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    }

    // One run; idleSeconds > 0 waits untouched that long before closing.
    std::optional<Sample> run(const Peer& peer, double idleSeconds)
    {
        XSync(dpy, True);
        const double start = nowSeconds();
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (const auto& a : peer.argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool onPath(const char* tool)
{
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 10;
    std::string merivox2 = "merivox2";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--bare-window")
            return bareWindow();
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--merivox2" && i + 1 < argc)
            merivox2 = argv[++i];
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("bench_x11: no X display (set DISPLAY)\n", stderr);
        return 1;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;

    std::vector<Peer> peers = {
        {"merivox2", {merivox2, "Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"}, true},
        {"xmessage", {"xmessage", "-buttons", "Yes:10,No:20", "Disk full\nContinue?"}, false},
        {"bare Xlib", {self, "--bare-window"}, true},
    };
    if (onPath("zenity"))
        peers.push_back({"zenity", {"zenity", "--question", "--text=Disk full\nContinue?"}, false});

    Bench bench(display);
    std::vector<std::vector<Sample>> samples(peers.size());
    std::vector<std::vector<double>> wakeups(peers.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t p = 0; p < peers.size(); ++p) {
            if (auto s = bench.run(peers[p], 0))
                samples[p].push_back(*s);
            if (round < 3)
                if (auto s = bench.run(peers[p], 2.0))
                    wakeups[p].push_back(s->wakeupsPerSecond);
        }
    std::vector<double> timeouts;
    for (int round = 0; round < std::min(rounds, 5); ++round)
        timeouts.push_back(bench.timeoutRun(merivox2));

    auto figure = [&](std::size_t p, double Sample::*field) {
        std::vector<double> v;
        for (const auto& s : samples[p])
            v.push_back(s.*field);
        return median(v);
    };
    const std::size_t xmessage = 1;
    std::printf("%d rounds, medians; ratio to xmessage in brackets\n", rounds);
    std::printf("%-10s %16s %16s %16s %14s\n", "program", "exec->map ms", "exec->exit ms", "peak RSS MiB",
                "idle wakeups/s");
    for (std::size_t p = 0; p < peers.size(); ++p) {
        const double map = figure(p, &Sample::mapSeconds), exit = figure(p, &Sample::exitSeconds),
                     rss = figure(p, &Sample::peakMiB);
        std::printf("%-10s %8.1f (%4.2f) %8.1f (%4.2f) %8.1f (%4.2f) %14.1f\n", peers[p].name.c_str(), map * 1e3,
                    map / figure(xmessage, &Sample::mapSeconds), exit * 1e3,
                    exit / figure(xmessage, &Sample::exitSeconds), rss, rss / figure(xmessage, &Sample::peakMiB),
                    median(wakeups[p]));
    }
    std::printf("merivox2 /T:1 exec->exit: median %.3f s, worst %.3f s\n", median(timeouts),
                *std::max_element(timeouts.begin(), timeouts.end()));
    XCloseDisplay(display);
    return 0;
}
