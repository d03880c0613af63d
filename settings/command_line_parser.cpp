/*
 * Resets the settings, joins the argument words into one line, finds where its tokens start and
 * reads them from left to right into the settings. Matching uses an upper-cased copy of a token,
 * while texts are taken from the original to keep their case. Later tokens overwrite what earlier
 * ones set, except that the first non-empty positional text stays the message. The usage text and
 * the default button are decided last, once all tokens are read.
 */
#include "settings/command_line_parser.h"

#include "platform/doscalls.h"
#include "settings/argument_words.h"
#include "settings/timeout_number.h"
#include "settings/usage_settings.h"

#include <string_view>

namespace command_line {
namespace {

using platform::CommandOption;
using platform::OptionName;

// Changes only a to z and keeps the length, so a position in the copy is the same position in the
// token.
ShortString upperCased(const ShortString& token)
{
    ShortString copy;
    for (char c : token.view())
        copy.append(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return copy;
}

// The options in their order; the first name that the upper-cased token
// begins with decides, whatever follows it ("/SMALL" is "/SM").
const OptionName* matchingOption(const ShortString& upper)
{
    for (const OptionName& row : platform::optionNames)
        if (upper.view().starts_with(row.name))
            return &row;
    return nullptr;
}

void readAlignment(PopupSettings& settings, const ShortString& upper)
{
    // In "/A:C" position 4 is the C. A token that is too short gives NUL there, and like any other
    // letter it leaves the alignment as it was.
    switch (upper.at(4)) {
    case 'L': settings.alignmentStyle = DT_LEFT; break;
    case 'C': settings.alignmentStyle = DT_CENTER; break;
    case 'R': settings.alignmentStyle = DT_RIGHT; break;
    default: break;
    }
}

void readPositional(PopupSettings& settings, const ShortString& token)
{
    // Drops the first and last character, whatever they are: "Hi" in quotes has length 4, and
    // characters 2 to 3 remain. An empty pair of quotes leaves the message empty, so the next
    // positional text can still become it.
    const ShortString text = token.characters(2, token.length() - 1);
    if (settings.messageText.empty())
        settings.messageText = text.view();
    else
        settings.title = text.view();
}

}  // namespace

ShortString joinArguments()
{
    ShortString line;
    const ULONG count = argumentCount();
    for (ULONG n = 1; n <= count; ++n) {
        // A full line takes nothing more; stopping here reads no further words.
        if (line.length() == ShortString::maxLength)
            break;
        // The blank goes in front of every word, the first included, because findTokens recognises
        // a token only by the blank before it.
        line.append(' ');
        line.append(argumentWord(n).view());
    }
    return line;
}

TokenTable findTokens(const ShortString& line)
{
    TokenTable table;
    bool inQuotes = false;
    for (std::size_t position = 1; position <= line.length(); ++position) {
        const char c = line.at(position);
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            // For the line ' "a b" /SM' the starts are 2 and 8, as the blank at 4 is inside
            // quotes. Once the table is full, each further start replaces the last entry: with 13
            // starts, the 11th and 12th are lost and the 13th is kept.
            if (table.count < MAX_TOKENS)
                table.start[table.count++] = position + 1;
            else
                table.start[MAX_TOKENS - 1] = position + 1;
        }
    }
    return table;
}

ShortString tokenAt(const ShortString& line, std::size_t start)
{
    // A token starts behind a separator, so the quote flag is off there.
    bool inQuotes = false;
    // Ends on the separator or one past the line, so end - 1 is the token's last character. A
    // start just behind a final blank gives an empty token.
    std::size_t end = start;
    for (; end <= line.length(); ++end) {
        const char c = line.at(end);
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == ' ' && !inQuotes)
            break;
    }
    return line.characters(start, end - 1);
}

void readToken(PopupSettings& settings, const ShortString& token)
{
    const std::size_t length = token.length();
    const ShortString upper = upperCased(token);
    const OptionName* row = matchingOption(upper);
    if (!row) {
        readPositional(settings, token);
        return;
    }
    // Quoted values begin behind the opening quote and stop before the last character: /B1:"Yes"
    // has length 9, and characters 6 to 8 are Yes. The time-out is expected without quotes and
    // runs to the end, so /T:30 yields 30.
    switch (row->option) {
    case CommandOption::button1: settings.buttonText[1] = token.characters(6, length - 1).view(); break;
    case CommandOption::button2: settings.buttonText[2] = token.characters(6, length - 1).view(); break;
    case CommandOption::button3: settings.buttonText[3] = token.characters(6, length - 1).view(); break;
    case CommandOption::font: settings.setFontNameSize(token.characters(5, length - 1).view()); break;
    case CommandOption::timeout: settings.timeoutSeconds = readTimeoutNumber(token.characters(4, length).view()); break;
    case CommandOption::systemModal: settings.systemModal = 1; break;
    case CommandOption::bell: settings.ringBell = 1; break;
    case CommandOption::alignment: readAlignment(settings, upper); break;
    }
}

}  // namespace command_line

namespace {

bool hasNoButton(const PopupSettings& settings)
{
    // Counts from 1, since ButtonTexts throws for index 0.
    for (std::size_t n = 1; n <= ButtonTexts::count; ++n)
        if (!settings.buttonText[n].empty())
            return false;
    return true;
}

}  // namespace

void parseCommandLine(PopupSettings& settings)
{
    // Must come first: tokens set only the fields they name, and a message left from before would
    // turn the first positional text into the title.
    settings.setDefaults();

    const ShortString line = command_line::joinArguments();
    const command_line::TokenTable tokens = command_line::findTokens(line);
    for (std::size_t i = 0; i < tokens.count; ++i)
        command_line::readToken(settings, command_line::tokenAt(line, tokens.start[i]));

    // Tildes become line feeds only in a message from the command line; the usage text shows its
    // own. Either way the button check below still applies.
    if (settings.messageText.empty())
        setUsageSettings(settings);
    else
        settings.messageText.replaceAll('~', '\n');

    // A popup with neither a button nor a time-out could not be closed by a
    // button: it gets one, and it is the second.
    if (hasNoButton(settings) && settings.timeoutSeconds == 0)
        settings.buttonText[2] = "~OK";
}
