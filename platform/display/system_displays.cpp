// The system's choice of display. MERIVOX_DISPLAY=wayland|x11|tty takes that
// one and no other. Otherwise the first display module whose server the
// environment names and that opens (a Wayland compositor, then an X server),
// else the display built into the program (the terminal), else none.
//
// Each graphical display lives in a module beside the program, loaded only
// when it is tried: a popup in a terminal then starts without any toolkit or
// font library. Modules are found relative to the program's own file, never
// through the environment.
#include "platform/display.h"
#include "platform/display/registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {
namespace {

// A display module: the name MERIVOX_DISPLAY gives it, the environment
// variable that names its server (and whether the server has a default
// name without it), and its file in lib/merivox2/. Every module exports
// displayModuleEntry.
struct DisplayModule {
    const char* name;
    const char* choice;
    const char* serverVariable;
    bool defaultServer;
    const char* file;
};

// Tried in this order.
constexpr DisplayModule displayModules[] = {
    {"Wayland", "wayland", "WAYLAND_DISPLAY", true, "merivox2-wayland.so"},
    {"X11", "x11", "DISPLAY", false, "merivox2-x11.so"},
};
constexpr std::string_view builtInChoice = "tty";
constexpr const char* choiceVariable = "MERIVOX_DISPLAY";

constexpr const char* moduleDirectory = "/../lib/merivox2/";
constexpr const char* displayModuleEntry = "merivox2_open_display";
using OpenModuleDisplay = Display* (*)(const DisplayOpenData*);

DisplayOpener builtInDisplay = nullptr;
// Why a display the environment names could not show the popup, if one said so.
std::string unusableReason;

std::string programDirectory()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

bool serverNamed(const DisplayModule& module)
{
    const char* server = std::getenv(module.serverVariable);
    return server && *server;
}

std::unique_ptr<Display> openModuleDisplay(const DisplayModule& module, const DisplayOpenData& data)
{
    const std::string directory = programDirectory();
    if (directory.empty())
        return nullptr;
    // Kept loaded for the life of the process: the display's code is in it.
    void* loaded = dlopen((directory + moduleDirectory + module.file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded) {
        std::fprintf(stderr, "merivox2: no %s support: %s\n", module.name, dlerror());
        return nullptr;
    }
    auto open = reinterpret_cast<OpenModuleDisplay>(dlsym(loaded, displayModuleEntry));
    if (!open) {
        std::fprintf(stderr, "merivox2: no %s support: %s\n", module.name, dlerror());
        return nullptr;
    }
    return std::unique_ptr<Display>(open(&data));
}

// The one display MERIVOX_DISPLAY names; none (after one line on stderr)
// when it cannot be opened or the name is not one of ours.
std::unique_ptr<Display> openChosenDisplay(std::string_view choice, const DisplayOpenData& data)
{
    for (const DisplayModule& module : displayModules) {
        if (choice != module.choice)
            continue;
        if (!serverNamed(module) && !module.defaultServer) {
            std::fprintf(stderr, "merivox2: %s=%s, but %s is not set\n", choiceVariable, module.choice,
                         module.serverVariable);
            return nullptr;
        }
        return openModuleDisplay(module, data);
    }
    if (choice == builtInChoice) {
        auto display = builtInDisplay ? builtInDisplay(data) : nullptr;
        if (!display)
            std::fprintf(stderr, "merivox2: %s=tty, but there is no terminal to show the popup in\n",
                         choiceVariable);
        return display;
    }
    std::fprintf(stderr, "merivox2: %s must be wayland, x11 or tty\n", choiceVariable);
    return nullptr;
}

std::unique_ptr<Display> openSystemDisplay(const DisplayOpenData& data)
{
    if (const char* choice = std::getenv(choiceVariable); choice && *choice)
        return openChosenDisplay(choice, data);
    for (const DisplayModule& module : displayModules) {
        if (!serverNamed(module))
            continue;
        if (auto display = openModuleDisplay(module, data))
            return display;
    }
    if (builtInDisplay) {
        if (auto display = builtInDisplay(data))
            return display;
    }
    if (unusableReason.empty())
        std::fputs("merivox2: no display and no terminal to show the popup on\n", stderr);
    else
        std::fprintf(stderr, "merivox2: no display to show the popup on, and %s\n", unusableReason.c_str());
    return nullptr;
}

}  // namespace

void noteDisplayUnusable(std::string reason)
{
    unusableReason = std::move(reason);
}

void useSystemDisplays(DisplayOpener builtIn)
{
    builtInDisplay = builtIn;
    setDisplayOpener(&openSystemDisplay);
}

}  // namespace platform
