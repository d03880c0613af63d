// What asking the desktop costs a popup on a session bus: the accessibility
// question alone (connect, authenticate, two Gets), the portal's appearance
// alone (two Settings.Reads) and both in the one write the program makes,
// each from a fresh connection as every popup starts; and, given a display
// module, what is left to wait for once the module is loaded and its display
// open, as the program does both between sending the questions and reading
// the appearance (each round in a fresh process, so that the module is
// loaded afresh; the display's server must be in the environment).
// Runs against the bus its environment names; to have the real portal
// there, run it as
//   python3 tests/e2e/harness/portalsession.py -- build/bench/bench_desktop_questions
//       [rounds [build/lib/merivox2/merivox2-x11.so]]
// Prints the median and the 90th percentile of each in milliseconds.
#include "bench/bench_measures.h"
#include "platform/a11y/switch/accessibility_switch.h"
#include "platform/appearance/desktop_appearance.h"
#include "platform/display.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using platform::a11y::AccessibilityQuery;
using platform::a11y::SessionBus;
using platform::appearance::AppearanceQuery;

double percentile(std::vector<double> values, double part)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(part * static_cast<double>(values.size() - 1))];
}

void measure(const char* what, int rounds, const std::function<void()>& ask)
{
    std::vector<double> taken;
    for (int i = 0; i < rounds; ++i) {
        const double start = bench::nowSeconds();
        ask();
        taken.push_back((bench::nowSeconds() - start) * 1000);
    }
    std::printf("%-44s median %.3f ms  p90 %.3f ms\n", what, bench::median(taken), percentile(taken, 0.9));
}

// In a child: send both questions, load the module and open its display,
// then read the appearance; the time the reading took, in ms, through the pipe.
void waitAfterLoading(const std::string& address, const char* module, int out)
{
    SessionBus bus(address);
    AccessibilityQuery accessibility(bus);
    AppearanceQuery appearance(bus);
    bus.flush();
    void* loaded = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    using OpenDisplay = platform::Display* (*)(const platform::DisplayOpenData*);
    auto open = loaded ? reinterpret_cast<OpenDisplay>(dlsym(loaded, "merivox2_open_display")) : nullptr;
    const platform::DisplayOpenData data{};
    platform::Display* display = open ? open(&data) : nullptr;
    if (!display)
        _exit(2);
    const double start = bench::nowSeconds();
    display->setPalette(platform::paletteFor(appearance.appearance()));
    const double taken = (bench::nowSeconds() - start) * 1000;
    if (write(out, &taken, sizeof taken) != sizeof taken)
        _exit(3);
    _exit(0);
}

void measureAfterLoading(const std::string& address, const char* module, int rounds)
{
    std::vector<double> taken;
    for (int i = 0; i < rounds; ++i) {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            waitAfterLoading(address, module, ends[1]);
        }
        close(ends[1]);
        double value = 0;
        const bool read = ::read(ends[0], &value, sizeof value) == sizeof value;
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!read) {
            std::fprintf(stderr, "bench_desktop_questions: cannot open the display of %s\n", module);
            return;
        }
        taken.push_back(value);
    }
    std::printf("%-44s median %.3f ms  p90 %.3f ms\n", "appearance awaited after the display opens",
                bench::median(taken), percentile(taken, 0.9));
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string address = platform::a11y::sessionBusAddress();
    if (address.empty() || !SessionBus(address).connected()) {
        std::fprintf(stderr, "bench_desktop_questions: no session bus to ask\n");
        return 1;
    }
    int dark = 0, accessible = 0;
    measure("accessibility question", rounds, [&] {
        SessionBus bus(address);
        AccessibilityQuery accessibility(bus);
        accessible += accessibility.busAddress().has_value();
    });
    measure("appearance question", rounds, [&] {
        SessionBus bus(address);
        AppearanceQuery appearance(bus);
        bus.flush();
        dark += appearance.appearance() != platform::Appearance::light;
    });
    measure("both, one connection, one write", rounds, [&] {
        SessionBus bus(address);
        AccessibilityQuery accessibility(bus);
        AppearanceQuery appearance(bus);
        bus.flush();
        dark += appearance.appearance() != platform::Appearance::light;
        accessible += accessibility.busAddress().has_value();
    });
    if (argc > 2)
        measureAfterLoading(address, argv[2], rounds / 4 + 1);
    std::printf("(%d of %d answers not light, %d of %d accessible)\n", dark, 2 * rounds, accessible, 2 * rounds);
    return 0;
}
