// Arbitrary bytes through the command line: once as the argument text as
// typed, once split at NUL bytes into argv and rebuilt. Either way the
// start-up's cut and the parser must yield settings that keep their
// invariants; a broken one aborts.
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "settings/argument_words.h"
#include "settings/command_line_parser.h"
#include "tests/settings/settings_invariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void checkCut()
{
    const std::string_view text = platform::argumentText();
    require(text.find_first_of("|<>") == std::string_view::npos, "a redirection character survived the cut");
}

void parseAndCheck()
{
    cutArgumentText();
    checkCut();
    require(argumentCount() <= 255, "more than 255 words");
    PopupSettings settings;
    parseCommandLine(settings);
    const std::string broken = brokenSettingsInvariant(settings);
    require(broken.empty(), broken.c_str());

    PopupSettings again;
    parseCommandLine(again);
    bool same = settings.title == again.title && settings.messageText == again.messageText &&
                settings.fontName() == again.fontName() && settings.alignmentStyle == again.alignmentStyle &&
                settings.timeoutSeconds == again.timeoutSeconds && settings.systemModal == again.systemModal &&
                settings.ringBell == again.ringBell;
    for (std::size_t button = 1; button <= ButtonTexts::count; ++button)
        same = same && settings.buttonText[button] == again.buttonText[button];
    require(same, "parsing the same text twice differs");
}

void checkRebuild(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv{"merivox2"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    const std::string text = platform::rebuildArgumentText(argc, argv.data());
    std::size_t least = arguments.empty() ? 0 : arguments.size() - 1;
    for (const std::string& argument : arguments)
        least += argument.size();
    require(text.size() >= least && text.size() <= least + 2 * arguments.size(), "rebuilt text of a wrong length");
    require(text.find('\0') == std::string::npos, "a NUL in the rebuilt text");

    platform::setCommandLine(argc, argv.data());
    require(text == platform::argumentText(), "the block holds another argument text");
    parseAndCheck();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    platform::setArgumentText(bytes);
    parseAndCheck();

    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\0') {
            arguments.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    if (bytes.empty())
        arguments.clear();
    checkRebuild(arguments);
    return 0;
}
