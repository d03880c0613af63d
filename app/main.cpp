// merivox2: one popup message box described by the command line; the exit
// code says how it ended.
#include "app/main_sequence.h"
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "platform/display.h"
#include "resources/program_resources.h"
#include "settings/usage_settings.h"

#include <cstdio>
#include <string_view>

#ifndef MERIVOX_VERSION
#define MERIVOX_VERSION "unknown"
#endif

namespace {

constexpr std::string_view exitCodeTable =
    "Exit codes:\n"
    "   10, 20, 30  push button 1, 2 or 3 was pressed\n"
    "   40          the time-out closed the popup\n"
    "   0           otherwise (Esc, the window was closed, no display)\n"
    "   204, 218    fatal error: memory could not be obtained or set up\n";

// A sole "--help", "-h" or "--version" is answered on stdout; no popup.
bool answersConventionalOption(int argc, char** argv)
{
    if (argc != 2)
        return false;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h") {
        std::fwrite(usageText.data(), 1, usageText.size(), stdout);
        std::fputs("\n\n", stdout);
        std::fwrite(exitCodeTable.data(), 1, exitCodeTable.size(), stdout);
        return true;
    }
    if (option == "--version") {
        std::fputs("merivox2 " MERIVOX_VERSION "\n", stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (answersConventionalOption(argc, argv)) {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return 0;
        std::fputs("merivox2: cannot write to standard output\n", stderr);
        return 1;
    }

    platform::setProgramResources(resources::programResources());
    platform::useSystemDisplays(&platform::openTerminalDisplay);
    startUp(argc, argv);
    runMainSequence();
}
