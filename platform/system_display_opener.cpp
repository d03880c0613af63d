// The system's choice of display: X11 when DISPLAY names a server that
// answers, else the controlling terminal, else none.
//
// The X11 display lives in a module beside the program, loaded only when
// DISPLAY is set: a popup in a terminal then starts without the X11 and font
// libraries. The module is found relative to the program's own file, never
// through the environment.
#include "platform/display.h"
#include "platform/system_display_opener.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if MERIVOX_HAVE_TTY
#include "platform/tty/tty_display.h"
#endif

namespace platform {
namespace {

constexpr const char* x11ModulePath = "/../lib/merivox2/merivox2-x11.so";
constexpr const char* x11ModuleEntry = "merivox2_open_x11_display";
using OpenX11Display = Display* (*)();

std::string programDirectory()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

std::unique_ptr<Display> openX11ModuleDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    const std::string directory = programDirectory();
    if (directory.empty())
        return nullptr;
    // Kept loaded for the life of the process: the display's code is in it.
    void* module = dlopen((directory + x11ModulePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "merivox2: no X11 support: %s\n", dlerror());
        return nullptr;
    }
    auto open = reinterpret_cast<OpenX11Display>(dlsym(module, x11ModuleEntry));
    if (!open) {
        std::fprintf(stderr, "merivox2: no X11 support: %s\n", dlerror());
        return nullptr;
    }
    return std::unique_ptr<Display>(open());
}

std::unique_ptr<Display> openSystemDisplay()
{
    if (auto display = openX11ModuleDisplay())
        return display;
#if MERIVOX_HAVE_TTY
    if (auto display = openTerminalDisplay())
        return display;
#endif
    std::fputs("merivox2: no display and no terminal to show the popup on\n", stderr);
    return nullptr;
}

}  // namespace

void useSystemDisplays()
{
    setDisplayOpener(&openSystemDisplay);
}

}  // namespace platform
