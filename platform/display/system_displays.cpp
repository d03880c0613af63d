// The system's choice of display: the first display module whose server the
// environment names and that opens, else the display built into the program
// (the terminal), else none.
//
// Each graphical display lives in a module beside the program, loaded only
// when its environment variable is set: a popup in a terminal then starts
// without any toolkit or font library. Modules are found relative to the
// program's own file, never through the environment.
#include "platform/display.h"
#include "platform/display/registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// A display module: the environment variable that names its server, and its
// file in lib/merivox2/. Every module exports displayModuleEntry.
struct DisplayModule {
    const char* name;
    const char* serverVariable;
    const char* file;
};

// Tried in this order.
constexpr DisplayModule displayModules[] = {
    {"X11", "DISPLAY", "merivox2-x11.so"},
};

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

std::unique_ptr<Display> openModuleDisplay(const DisplayModule& module, const DisplayOpenData& data)
{
    const char* server = std::getenv(module.serverVariable);
    if (!server || !*server)
        return nullptr;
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

std::unique_ptr<Display> openSystemDisplay(const DisplayOpenData& data)
{
    for (const DisplayModule& module : displayModules) {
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
