/*
 * Decides, ahead of the start-up, whether the arguments are answered here or go on to the popup. A
 * lone help or version request goes to answerHelpOrVersion; otherwise the arguments are walked in
 * order, looksLikeGnuOption picks the first one to refuse, and optionName trims it for the
 * message. A returned value becomes main's exit code, while nullopt lets the start-up go ahead.
 */
#include "app/conventional_options.h"
#include "platform/doscalls.h"


#include <cstdio>
#include <string>

#ifndef MERIVOX_VERSION
#define MERIVOX_VERSION "unknown"
#endif

// The exit codes in this text are restated, not derived: 10 to 40 stand in exitStatusTable and 2
// in answerConventionalOptions, so a change there needs the same change here.
const char* const helpText = platform::forTranslation(
    "Usage: merivox2 MESSAGE [TITLE] [OPTION]...\n"
    "Shows one popup message box; the exit code says how it ended.\n"
    "\n"
    "  MESSAGE          the message; each ~ in it breaks the line\n"
    "  TITLE            the window title (a later text replaces it)\n"
    "  /B1:text         push button 1; a ~ marks the next letter as its key\n"
    "  /B2:text         push button 2\n"
    "  /B3:text         push button 3\n"
    "  /F:points.Face   the message's font, e.g. /F:12.Courier or /F:10.Helv.Bold\n"
    "  /T:seconds       close the popup after that many seconds ($1e is hexadecimal)\n"
    "  /SM              system-modal: hold the keyboard and pointer until it ends\n"
    "  /BELL            ring the bell when the popup opens\n"
    "  /A:L, /A:C, /A:R align the message left, centred or right\n"
    "  --help, -h       print this text and exit\n"
    "  --version        print the version and exit\n"
    "  --               end the options: every later argument is text\n"
    "\n"
    "Option names may be written in any case. A popup without button texts\n"
    "and time-out gets one OK button, button 2. The arguments are read as one\n"
    "line, options first: 254 bytes of them (each text with its two quotes)\n"
    "and 11 items, the first ten and the last. A line cut short says so on\n"
    "standard error.\n"
    "\n"
    "Exit codes:\n"
    "   10, 20, 30  push button 1, 2 or 3 was pressed\n"
    "   40          the time-out closed the popup\n"
    "   0           otherwise (Esc, the window was closed, no display)\n"
    "   1           --help or --version could not write to standard output\n"
    "   2           an argument such as --title was refused; no popup\n"
    "   204, 218    fatal error: memory could not be obtained or set up\n");

namespace {

// Compares ASCII ranges only, so the locale has no say and no byte of a multi-byte UTF-8 character
// counts as a letter.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The option's name as GNU tools name it in their complaints: the dashes and
// the letters, digits and dashes behind them ("--title" of "--title=x"). No
// other byte of the argument reaches stderr. A name longer than a line's
// worth is cut and ends in "…" (the name is ASCII: every byte is a character).
std::string optionName(std::string_view argument)
{
    constexpr std::size_t longestShown = 60;
    // looksLikeGnuOption has already found a letter behind the dashes, so this search does not end
    // in npos.
    std::size_t end = argument.find_first_not_of('-');
    while (end < argument.size() &&
           (isLetter(argument[end]) || (argument[end] >= '0' && argument[end] <= '9') || argument[end] == '-'))
        ++end;
    // A name of 60 characters is shown whole; one of 61 loses its last and gains the ellipsis.
    if (end <= longestShown)
        return std::string(argument.substr(0, end));
    return std::string(argument.substr(0, longestShown)) + "\u2026";
}

int answerHelpOrVersion(std::string_view option)
{
    if (option == "--version")
        std::printf(platform::translated("merivox2 %s\n"), MERIVOX_VERSION);
    else
        std::fputs(platform::translated(helpText), stdout);
    // Output may still sit in the buffer, so a full disk can show up only at the flush; ferror
    // also catches a write that failed earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fputs(platform::translated("merivox2: cannot write to standard output\n"), stderr);
    return 1;
}

bool isConventional(std::string_view argument)
{
    return argument == "--help" || argument == "-h" || argument == "--version";
}

}  // namespace

bool looksLikeGnuOption(std::string_view argument)
{
    // For "--title" this is 2, for "-t" 1. A bare "-" or "--" has nothing behind its dashes, and
    // "-5" or "---x" has no letter there, so these stay text, as does a message with a blank such
    // as "-see the log".
    const std::size_t dashes = argument.starts_with("--") ? 2 : argument.starts_with("-") ? 1 : 0;
    return dashes > 0 && argument.size() > dashes && isLetter(argument[dashes]) &&
           argument.find(' ') == std::string_view::npos;
}

std::optional<int> answerConventionalOptions(int argc, const char* const* argv)
{
    if (argc == 2 && argv[1] && isConventional(argv[1]))
        return answerHelpOrVersion(argv[1]);
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string_view argument = argv[i];
        if (argument == platform::endOfOptions)
            break;  // what follows is text, whatever it looks like
        // A help or version word beside other arguments is not refused: "--help Title" passes
        // through the loop and yields nullopt.
        if (!looksLikeGnuOption(argument) || isConventional(argument))
            continue;
        const std::string name = optionName(argument);
        std::fprintf(stderr,
                     platform::translated("merivox2: %s is not an option of merivox2, whose options look like "
                                          "/B1:~Yes /T:30; see merivox2 --help\n"),
                     name.c_str());
        return 2;
    }
    return std::nullopt;
}
