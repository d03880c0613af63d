#include "platform/doscalls/argument_rebuild.h"

#include "platform/doscalls/option_names.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace platform {
namespace {

constexpr std::string_view shownQuote = "\xE2\x80\x9D";  // U+201D, right double quotation mark

bool equalsIgnoringCase(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

bool beginsWithIgnoringCase(std::string_view text, std::string_view upper)
{
    return text.size() >= upper.size() && equalsIgnoringCase(text.substr(0, upper.size()), upper);
}

// The option an argument is, as the parser reads it: one with a value
// begins with its name, one without is its name exactly, so that "/SMALL"
// stays a text here. Null for a text and for "/?".
const OptionName* optionOf(std::string_view argument)
{
    for (const OptionName& option : optionNames)
        if (option.value == OptionValue::none ? equalsIgnoringCase(argument, option.name)
                                              : beginsWithIgnoringCase(argument, option.name))
            return &option;
    return nullptr;
}

// The length of the character at the start of bytes: a whole UTF-8 sequence
// where one stands there, else one byte (code page 850 text, stray bytes).
std::size_t characterLength(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length > bytes.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// One argument's piece of the text: the head as typed, then the body, which
// a quoted piece encloses in double quotes and shows each '"' of as "”".
struct Piece {
    int argument = 0;
    std::string_view typed;  // the whole argument
    bool option = false;
    bool lineSyntax = false;
    bool quoted = false;
    std::string_view head;
    std::string_view body;

    // The bytes the piece adds to the text.
    std::string bytes() const;
};

// A text piece: the argument whole, in double quotes.
Piece textPiece(int argument, std::string_view text)
{
    return Piece{argument, text, false, false, true, {}, text};
}

Piece pieceOf(int argument, std::string_view text)
{
    if (text == "/?")
        return Piece{argument, text, true, false, false, {}, text};
    const OptionName* option = optionOf(text);
    if (!option) {
        if (!text.empty() && text.front() == '"')
            return Piece{argument, text, false, true, false, {}, text};
        return textPiece(argument, text);
    }
    // The line is split at blanks, so a blank after the name's colon would
    // part the option from its value ("/T: 30" would be "/T:" and a text
    // "30"): such blanks are left out.
    Piece piece{argument, text, true, false, false, text.substr(0, option->name.size()),
                text.substr(option->name.size())};
    if (option->value != OptionValue::none)
        piece.body.remove_prefix(std::min(piece.body.find_first_not_of(' '), piece.body.size()));
    piece.quoted = option->value == OptionValue::text && !piece.body.starts_with('"');
    return piece;
}

// Calls step(bytes, sourceBytes) for each character of the body as the text
// holds it, until step returns false.
template <typename Step>
void forEachCharacter(const Piece& piece, Step step)
{
    for (std::size_t at = 0; at < piece.body.size();) {
        const std::size_t length = characterLength(piece.body.substr(at));
        const std::string_view shown =
            piece.quoted && piece.body[at] == '"' ? shownQuote : piece.body.substr(at, length);
        if (!step(shown, length))
            return;
        at += length;
    }
}

std::string Piece::bytes() const
{
    std::string text(head);
    if (quoted)
        text += '"';
    forEachCharacter(*this, [&](std::string_view shown, std::size_t) {
        text += shown;
        return true;
    });
    if (quoted)
        text += '"';
    return text;
}

// The length of the line the parser makes of a text: its words (runs of
// anything but the blank) joined by single blanks, after its own leading
// blank; and whether the text ends inside double quotes.
struct LineMeasure {
    std::size_t length = 0;
    bool blankPending = false;
    bool inQuotes = false;

    void add(std::string_view bytes)
    {
        for (char c : bytes) {
            if (c == ' ') {
                blankPending = length > 0;
                continue;
            }
            length += blankPending ? 2 : 1;
            blankPending = false;
            if (c == '"')
                inQuotes = !inQuotes;
        }
    }
    // The length once the quote that closes an open text is added.
    std::size_t closedLength() const { return length + (inQuotes ? (blankPending ? 2 : 1) : 0); }
};

class LineBuilder {
public:
    explicit LineBuilder(RebuiltArguments& into) : result(into) {}

    enum class Outcome { placed, leftOut, full };

    // Adds the piece whole if it fits. Else an option is left out whole (a
    // part of one would mean something else) and the line goes on; a text
    // is cut to what fits, and the line is full.
    Outcome add(const Piece& piece)
    {
        if (full) {
            noteCut(piece, 0);
            return Outcome::full;
        }
        const std::size_t whole = charactersThatFit(piece, false);
        if (whole == wholePiece) {
            append(piece, wholePiece);
            return Outcome::placed;
        }
        if (piece.option) {
            noteCut(piece, 0);
            return Outcome::leftOut;
        }
        const std::size_t kept = charactersThatFit(piece, true);
        std::size_t keptBytes = 0;
        if (kept > 0)
            keptBytes = append(piece, kept);
        noteCut(piece, keptBytes);
        full = true;
        return Outcome::full;
    }

private:
    static constexpr std::size_t wholePiece = static_cast<std::size_t>(-1);

    LineMeasure startOf(const Piece& piece) const
    {
        LineMeasure line = measure;
        if (!result.text.empty())
            line.add(" ");
        line.add(piece.head);
        if (piece.quoted)
            line.add("\"");
        return line;
    }

    // wholePiece when the piece fits whole. Otherwise, with cutting, how many
    // characters of the body fit with the quote that closes them, leaving
    // out blanks at the end (0: not one); without, anything else.
    std::size_t charactersThatFit(const Piece& piece, bool cutting) const
    {
        LineMeasure line = startOf(piece);
        if (line.closedLength() > argumentLineRoom)
            return 0;
        std::size_t count = 0;
        std::size_t lastVisible = 0;
        bool fitsWhole = true;
        forEachCharacter(piece, [&](std::string_view shown, std::size_t) {
            line.add(shown);
            if ((cutting ? line.closedLength() : line.length) > argumentLineRoom) {
                fitsWhole = false;
                return false;
            }
            ++count;
            if (shown != " ")
                lastVisible = count;
            return true;
        });
        if (!cutting) {
            if (piece.quoted)
                line.add("\"");
            return fitsWhole && line.length <= argumentLineRoom ? wholePiece : 0;
        }
        return lastVisible;
    }

    // Appends the head and `count` characters of the body (wholePiece: all);
    // returns how many of the argument's own bytes that keeps.
    std::size_t append(const Piece& piece, std::size_t count)
    {
        if (!result.text.empty())
            result.text += ' ';
        const std::size_t begin = result.text.size();
        LineMeasure line = startOf(piece);
        result.text += piece.head;
        if (piece.quoted)
            result.text += '"';
        std::size_t source = static_cast<std::size_t>(piece.body.data() - piece.typed.data());
        std::size_t done = 0;
        forEachCharacter(piece, [&](std::string_view shown, std::size_t length) {
            if (done == count)
                return false;
            result.text += shown;
            line.add(shown);
            source += length;
            ++done;
            return true;
        });
        // A quoted piece ends with its quote; one cut short closes the quote
        // it is left in, so that its last character stays its own.
        if ((count == wholePiece && piece.quoted) || (count != wholePiece && line.inQuotes)) {
            result.text += '"';
            line.add("\"");
        }
        if (piece.lineSyntax)
            result.lineSyntax.push_back({begin, result.text.size()});
        measure = line;
        return source;
    }

    void noteCut(const Piece& piece, std::size_t keptBytes)
    {
        if (result.cut.argument == 0)
            result.cut = {piece.argument, keptBytes, piece.typed.size(), 0};
        else
            ++result.cut.leftOut;
    }

    RebuiltArguments& result;
    LineMeasure measure;
    bool full = false;
};

// Reading an option again sets what it set before: of identical option
// pieces only the last one is kept, so repeats cannot crowd out the texts.
std::vector<Piece> withoutRepeats(const std::vector<Piece>& options)
{
    std::unordered_set<std::string> seen;
    std::vector<Piece> kept;
    for (auto piece = options.rbegin(); piece != options.rend(); ++piece)
        if (seen.insert(piece->bytes()).second)
            kept.push_back(*piece);
    return {kept.rbegin(), kept.rend()};
}

}  // namespace

RebuiltArguments rebuildArguments(int argc, const char* const* argv)
{
    std::vector<Piece> options;
    std::vector<Piece> others;
    bool optionsEnded = false;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded) {
            others.push_back(textPiece(i, argument));
            continue;
        }
        if (argument == endOfOptions) {
            optionsEnded = true;
            continue;
        }
        const Piece piece = pieceOf(i, argument);
        (piece.option ? options : others).push_back(piece);
    }

    RebuiltArguments result;
    LineBuilder line(result);
    for (const std::vector<Piece>& group : {withoutRepeats(options), others})
        for (const Piece& piece : group)
            line.add(piece);
    return result;
}

}  // namespace platform
