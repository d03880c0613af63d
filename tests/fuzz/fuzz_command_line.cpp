// Arbitrary bytes through the command line: once as the argument text as
// typed, once split at NUL bytes into argv and rebuilt. Either way the
// start-up's cut and the parser must yield settings that keep their
// invariants; a broken one aborts.
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "settings/argument_words.h"
#include "settings/command_line_parser.h"
#include "tests/settings/settings_invariants.h"
#include "tests/support/argv_settings.h"
#include "tests/support/valid_utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Prints what was broken and aborts, which libFuzzer reports as a crash with the input at hand.
// Unlike assert, it still checks when NDEBUG is defined.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// No "|", "<" or ">" is left in a part written in the original line syntax.
void checkCut()
{
    const std::string_view text = platform::argumentText();
    for (const platform::TextSpan& span : platform::lineSyntaxSpans()) {
        // A span may start or end beyond the text as it now stands. Such a start is skipped
        // because substr throws when it lies past the end, and the end is clamped below.
        if (span.begin >= text.size())
            continue;
        const std::string_view part = text.substr(span.begin, std::min(span.end, text.size()) - span.begin);
        require(part.find_first_of("|<>") == std::string_view::npos, "a redirection character survived the cut");
    }
}

// Works on whatever argument text is currently set, so the caller sets it first. The cut comes
// before both the check and the parse, which look at the text it leaves.
void parseAndCheck()
{
    cutArgumentText();
    checkCut();
    require(argumentCount() <= 255, "more than 255 words");
    PopupSettings settings;
    parseCommandLine(settings);
    const std::string broken = brokenSettingsInvariant(settings);
    require(broken.empty(), broken.c_str());

    // A second parse into fresh settings must agree with the first, so a parse that changed the
    // text or left state behind shows up here.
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

// The length of the line the parser joins from a text: its blank-separated
// words with single blanks between them.
std::size_t joinedLength(std::string_view text)
{
    // A run of blanks only sets a flag, and the next character then counts 2: itself and one
    // joining blank. Leading and trailing blanks add nothing, so "  a  b " gives 1 + 2 = 3.
    std::size_t length = 0;
    bool blank = false;
    for (char c : text) {
        if (c == ' ') {
            blank = length > 0;
            continue;
        }
        length += blank ? 2 : 1;
        blank = false;
    }
    return length;
}

void checkRebuild(const std::vector<std::string>& arguments)
{
    const testsupport::Argv argv(arguments);
    // Valid UTF-8 is demanded of the rebuilt text only if every argument had it, since a bad byte
    // may come from the input itself.
    const bool allUtf8 = std::all_of(arguments.begin(), arguments.end(), testsupport::isValidUtf8);

    const platform::RebuiltArguments rebuilt = platform::rebuildArguments(argv.argc(), argv.argv());
    const std::string& text = rebuilt.text;
    require(text.find('\0') == std::string::npos, "a NUL in the rebuilt text");
    require(joinedLength(text) <= platform::argumentLineRoom, "the rebuilt text does not fit the line");
    require(!allUtf8 || testsupport::isValidUtf8(text), "the rebuilt text splits a character");
    for (const platform::TextSpan& span : rebuilt.lineSyntax)
        require(span.begin <= span.end && span.end <= text.size(), "a span outside the text");
    require(rebuilt.cut.keptBytes <= rebuilt.cut.totalBytes, "more kept of an argument than it has");

    // The same argv now goes in as the program's command line. The texts are compared before
    // parseAndCheck, whose cut may alter the stored one.
    platform::setCommandLine(argv.argc(), argv.argv());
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
    // Running i up to size itself closes the last argument, which has no NUL after it: "a\0b"
    // gives "a" and "b", "a\0" gives "a" and an empty one.
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\0') {
            arguments.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    // The loop makes one empty argument from empty input; clearing it tests a command line with no
    // arguments instead.
    if (bytes.empty())
        arguments.clear();
    checkRebuild(arguments);
    return 0;
}
