// The system's choice of display. MERIVOX_DISPLAY=wayland|x11|tty takes that
// one and no other. Otherwise the first display module whose server the
// environment names and that opens (a Wayland compositor, then an X server),
// else the terminal, else none.
//
// Each display lives in a module beside the program, loaded only when it is
// tried: a popup in a terminal then starts without any toolkit or font
// library, and one on a desktop without curses. A graphical display is
// served to assistive technology through another module, loaded only when
// that is on, and drawn in the palette the desktop's appearance asks for.
// Modules are found relative to the program's own file, never through the
// environment.
#include "platform/a11y/switch/accessibility_switch.h"
#include "platform/appearance/desktop_appearance.h"
#include "platform/display.h"
#include "platform/display/loadable_module.h"
#include "platform/display/registry.h"
#include "platform/messages/messages.h"
#include "platform/shown_text/shown_text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// A display module: what a line on stderr calls it, the name
// MERIVOX_DISPLAY gives it, the environment variable that names its server
// (and whether the server has a default name without it), and its file in
// lib/merivox2/. Every module exports displayModuleEntry.
struct DisplayModule {
    const char* feature;
    const char* choice;
    const char* serverVariable;
    bool defaultServer;
    const char* file;
};

// Tried in this order.
constexpr DisplayModule displayModules[] = {
    // TRANSLATORS: "merivox2: no %s: ..." names it.
    {forTranslation("Wayland support"), "wayland", "WAYLAND_DISPLAY", true, "merivox2-wayland.so"},
    {forTranslation("X11 support"), "x11", "DISPLAY", false, "merivox2-x11.so"},
};
constexpr const char* choiceVariable = "MERIVOX_DISPLAY";

constexpr const char* moduleDirectory = "/../lib/merivox2/";
constexpr const char* displayModuleEntry = "merivox2_open_display";
using OpenModuleDisplay = Display* (*)(const DisplayOpenData*);

// The accessibility bridge: handed the display that shows the popup and the
// accessibility bus's address, it returns a display that also serves the
// popup there and owns the one it was given, or null (the display stays ours).
constexpr const char* a11yModule = "merivox2-a11y.so";
constexpr const char* a11yModuleEntry = "merivox2_open_accessible_display";
using OpenAccessibleDisplay = Display* (*)(Display* shown, const char* busAddress);

// The terminal display, tried when no graphical display opens. Its entry
// returns null after one line on stderr: noTerminal when the process has
// none, else unusable and why its terminal cannot show the popup.
constexpr std::string_view terminalChoice = "tty";
constexpr const char* terminalModule = "merivox2-tty.so";
constexpr const char* terminalModuleEntry = "merivox2_open_terminal_display";
using OpenTerminalDisplay = Display* (*)(const DisplayOpenData*, const char* noTerminal, const char* unusable);

std::string programDirectory()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// Why the last module could not be loaded; the path in it is outside text.
std::string loadError()
{
    const char* reason = dlerror();
    return printableText(reason ? reason : "unknown error");
}

// The desktop's display modules come in one package: a server is named but
// its module is not installed, and the user is told which package to install
// (not the path that could not be loaded).
constexpr const char* desktopPackage = MERIVOX_DESKTOP_PACKAGE;

bool moduleInstalled(const DisplayModule& module)
{
    const std::string directory = programDirectory();
    return directory.empty() || access((directory + moduleDirectory + module.file).c_str(), F_OK) == 0;
}

// One line for every display whose module is missing (features: messages
// for the catalogue).
void sayNotInstalled(const std::vector<const char*>& features)
{
    std::string displays;
    for (const char* feature : features)
        // TRANSLATORS: between two names such as "Wayland support".
        displays += (displays.empty() ? "" : translated(" or ")) + std::string(translated(feature));
    std::fprintf(stderr, translated("merivox2: no %s: install the package %s\n"), displays.c_str(), desktopPackage);
}

bool serverNamed(const DisplayModule& module)
{
    const char* server = std::getenv(module.serverVariable);
    return server && *server;
}

// A module's entry point, the module kept loaded for the life of the process:
// its code is in use from then on, down to the signal handlers and exit
// hooks the terminal display installs. Null after one line on stderr
// (feature: a message for the catalogue).
void* moduleEntry(const char* file, const char* entry, const char* feature)
{
    const std::string directory = programDirectory();
    if (directory.empty()) {
        std::fprintf(stderr, translated("merivox2: no %s: the program's own file cannot be found\n"),
                     translated(feature));
        return nullptr;
    }
    std::string whyNot;
    void* loaded = loadModule(directory + moduleDirectory + file, whyNot);
    void* function = loaded ? dlsym(loaded, entry) : nullptr;
    if (!function)
        std::fprintf(stderr, translated("merivox2: no %s: %s\n"), translated(feature),
                     loaded ? loadError().c_str() : printableText(whyNot).c_str());
    return function;
}

// What the graphical displays ask of the desktop, on one connection to the
// session bus and in one write: whether assistive technology is on, and the
// appearance. Asked once, before the first graphical display is tried.
struct DesktopQuestions {
    DesktopQuestions() : bus(a11y::sessionBusAddress()), accessibility(bus), appearance(bus) { bus.flush(); }

    a11y::SessionBus bus;
    a11y::AccessibilityQuery accessibility;
    appearance::AppearanceQuery appearance;
};

// A graphical display served on the accessibility bus too, when the query
// says assistive technology is on: only then is the bridge's module loaded.
std::unique_ptr<Display> servedAccessibly(std::unique_ptr<Display> display, a11y::AccessibilityQuery& query)
{
    const std::optional<std::string> busAddress = query.busAddress();
    if (!display || !busAddress)
        return display;
    auto open = reinterpret_cast<OpenAccessibleDisplay>(
        moduleEntry(a11yModule, a11yModuleEntry, forTranslation("accessibility")));
    if (!open)
        return display;
    if (Display* served = open(display.get(), busAddress->c_str())) {
        display.release();  // the serving display owns it now
        return std::unique_ptr<Display>(served);
    }
    return display;
}

// The module's display in the desktop's palette, served to assistive
// technology when that is on: both questions are answered while the module
// loads and the display opens.
std::unique_ptr<Display> openModuleDisplay(const DisplayModule& module, const DisplayOpenData& data,
                                           std::optional<DesktopQuestions>& desktop)
{
    if (!desktop)
        desktop.emplace();
    auto open = reinterpret_cast<OpenModuleDisplay>(moduleEntry(module.file, displayModuleEntry, module.feature));
    if (!open)
        return nullptr;
    std::unique_ptr<Display> display(open(&data));
    if (display)
        display->setPalette(paletteFor(desktop->appearance.appearance()));
    return servedAccessibly(std::move(display), desktop->accessibility);
}

// The terminal's display; null after one line on stderr, the module's own
// (in the words given, messages for the catalogue) or why the module could
// not be loaded.
std::unique_ptr<Display> openTerminal(const DisplayOpenData& data, const char* noTerminal, const char* unusable)
{
    auto open = reinterpret_cast<OpenTerminalDisplay>(moduleEntry(terminalModule, terminalModuleEntry,
                                                                  forTranslation("terminal support")));
    return open ? std::unique_ptr<Display>(open(&data, noTerminal, unusable)) : nullptr;
}

// The one display MERIVOX_DISPLAY names; none (after one line on stderr)
// when it cannot be opened or the name is not one of ours.
std::unique_ptr<Display> openChosenDisplay(std::string_view choice, const DisplayOpenData& data)
{
    std::optional<DesktopQuestions> desktop;
    for (const DisplayModule& module : displayModules) {
        if (choice != module.choice)
            continue;
        if (!serverNamed(module) && !module.defaultServer) {
            std::fprintf(stderr, translated("merivox2: %s=%s, but %s is not set\n"), choiceVariable, module.choice,
                         module.serverVariable);
            return nullptr;
        }
        if (!moduleInstalled(module)) {
            sayNotInstalled({module.feature});
            return nullptr;
        }
        return openModuleDisplay(module, data, desktop);
    }
    if (choice == terminalChoice)
        // TRANSLATORS: the second is followed by why the terminal cannot
        // show the popup, e.g. "the terminal cannot be set up".
        return openTerminal(data,
                            forTranslation("MERIVOX_DISPLAY=tty, but there is no terminal to show the popup in"),
                            forTranslation("MERIVOX_DISPLAY=tty, but"));
    std::fprintf(stderr, translated("merivox2: %s must be wayland, x11 or tty\n"), choiceVariable);
    return nullptr;
}

std::unique_ptr<Display> openSystemDisplay(const DisplayOpenData& data)
{
    if (const char* choice = std::getenv(choiceVariable); choice && *choice)
        return openChosenDisplay(choice, data);
    std::optional<DesktopQuestions> desktop;
    std::vector<const char*> notInstalled;  // one line for all of them
    for (const DisplayModule& module : displayModules) {
        if (!serverNamed(module))
            continue;
        if (!moduleInstalled(module)) {
            notInstalled.push_back(module.feature);
            continue;
        }
        if (auto display = openModuleDisplay(module, data, desktop))
            return display;
    }
    if (!notInstalled.empty())
        sayNotInstalled(notInstalled);
    // TRANSLATORS: the second is followed by why the terminal cannot show
    // the popup, e.g. "the terminal cannot be set up".
    return openTerminal(data, forTranslation("no display and no terminal to show the popup on"),
                        forTranslation("no display to show the popup on, and"));
}

}  // namespace

void useSystemDisplays()
{
    setDisplayOpener(&openSystemDisplay);
}

}  // namespace platform
