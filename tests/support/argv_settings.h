// argv as a POSIX shell hands it to the program, and what the program makes
// of it: the command-line block rebuilt from it, the argument text cut as the
// start-up cuts it, and the settings the parser reads from that. A test that
// includes this links the start-up (mx_app) and the settings.
#pragma once

#include "app/start_up.h"
#include "platform/doscalls.h"
#include "settings/command_line_parser.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// argv for a call: argv[0] "merivox2", the arguments, a null; it keeps the
// strings alive.
class Argv {
public:
    explicit Argv(std::vector<std::string> arguments) : strings(std::move(arguments))
    {
        pointers.push_back("merivox2");
        for (const std::string& argument : strings)
            pointers.push_back(argument.c_str());
        pointers.push_back(nullptr);
    }
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    int argc() const { return static_cast<int>(pointers.size()) - 1; }
    const char* const* argv() const { return pointers.data(); }

private:
    std::vector<std::string> strings;
    std::vector<const char*> pointers;
};

// The process started with these arguments (after the program name), up to
// the start-up's cut of the argument text; returns what the line could not hold.
inline platform::LineCut startWithArguments(const std::vector<std::string>& arguments)
{
    const Argv argv(arguments);
    const platform::LineCut cut = platform::setCommandLine(argv.argc(), argv.argv());
    cutArgumentText();
    return cut;
}

// The settings the program reads from these arguments; cut, when given, is
// what the line could not hold.
inline PopupSettings settingsFromArguments(const std::vector<std::string>& arguments,
                                           platform::LineCut* cut = nullptr)
{
    const platform::LineCut made = startWithArguments(arguments);
    if (cut)
        *cut = made;
    PopupSettings settings;
    parseCommandLine(settings);
    return settings;
}

}  // namespace testsupport
