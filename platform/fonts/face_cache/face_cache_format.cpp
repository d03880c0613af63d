/*
 * Turns the contents of a face cache into lines of text and back. formatFaceCache builds the text
 * with small writers that append to one string; parseFaceCache splits a text into lines and words,
 * which are views into the caller's text, and hands them to readers that mirror those writers. A
 * reader answers nullopt for what it does not accept, and parseFaceCache then gives up everything
 * read so far. A change to a writer therefore needs the matching change in its reader.
 */
#include "platform/fonts/face_cache/face_cache_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::text {
namespace {

// Compared as a whole line on reading, so a changed layout needs a new number here, or files in
// the old layout would still be taken for current ones.
constexpr std::string_view header = "merivox2 faces 2";
constexpr std::string_view trailer = "end of faces";
constexpr std::size_t maximumObjectName = 64;

// ---- writing

void addText(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // The = keeps an empty text from becoming an empty word and tells a text from the bare ! of an
    // unset setting. "a b%" becomes "=a%20b%25".
    out += '=';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || byte == '%') {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

void addNumber(std::string& out, std::uint64_t value)
{
    out += ' ';
    out += std::to_string(value);
}

void addReal(std::string& out, double value)
{
    char digits[40];
    // 17 significant digits bring a double back exactly. The longest result, with blank, sign,
    // point and a three-digit exponent, stays well below 40 characters.
    std::snprintf(digits, sizeof digits, " %.17g", value);
    out += digits;
}

// These words must stay the ones readState compares with.
constexpr std::string_view kindName(FileState::Kind kind)
{
    switch (kind) {
    case FileState::Kind::file: return "file";
    case FileState::Kind::folder: return "folder";
    case FileState::Kind::other: return "other";
    case FileState::Kind::absent: break;
    }
    return "absent";
}

void addState(std::string& out, const FileState& state)
{
    out += ' ';
    addText(out, state.path);
    out += ' ';
    out += kindName(state.kind);
    // An absent path ends after two words; any other kind has seven, and readState insists on
    // exactly these counts.
    if (state.kind == FileState::Kind::absent)
        return;
    addNumber(out, state.device);
    addNumber(out, state.inode);
    addNumber(out, state.size);
    // Times are signed, as a file may be dated before 1970, so they bypass addNumber, whose
    // unsigned parameter would turn -1 into 18446744073709551615.
    out += ' ' + std::to_string(state.changedSeconds) + ' ' + std::to_string(state.changedNanoseconds);
}

constexpr char typeLetter(PatternValue::Type type)
{
    switch (type) {
    case PatternValue::Type::boolean: return 'b';
    case PatternValue::Type::integer: return 'i';
    case PatternValue::Type::real: return 'd';
    case PatternValue::Type::text: return 's';
    case PatternValue::Type::matrix: break;
    }
    return 'm';
}

void addValue(std::string& out, const PatternValue& value)
{
    // The object's name is written unescaped, so it must pass isObjectName; otherwise
    // parseFaceCache refuses the whole file.
    out += "value " + value.object + ' ' + typeLetter(value.type);
    switch (value.type) {
    case PatternValue::Type::boolean:
    case PatternValue::Type::integer:
        out += ' ' + std::to_string(value.integer);
        break;
    case PatternValue::Type::real:
        addReal(out, value.reals[0]);
        break;
    case PatternValue::Type::text:
        out += ' ';
        addText(out, value.text);
        break;
    case PatternValue::Type::matrix:
        for (double real : value.reals)
            addReal(out, real);
        break;
    }
    out += '\n';
}

// ---- reading

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> found;
    found.reserve(8);  // a file's state, the longest line there is many of
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        found.push_back(line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            return found;
        start = blank + 1;
    }
}

// Capitals only, as addText writes them, so that a byte has just one escaped form; -1 is no digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A text as addText writes it, and only so: no byte that should have been
// escaped stands raw, no escape stands for a byte that needs none, no NUL.
std::optional<std::string> readText(std::string_view word)
{
    if (word.empty() || word[0] != '=')
        return std::nullopt;
    std::string text;
    text.reserve(word.size() - 1);
    for (std::size_t i = 1; i < word.size(); ++i) {
        // The bytes up to the next escape in one piece: a cache holds
        // hundreds of paths, read before the first frame.
        std::size_t plain = i;
        for (; plain < word.size() && word[plain] != '%'; ++plain) {
            const auto byte = static_cast<unsigned char>(word[plain]);
            if (byte <= 0x20 || byte >= 0x7f)
                return std::nullopt;
        }
        text.append(word, i, plain - i);
        i = plain;
        if (i == word.size())
            break;
        // Both digits must be inside the word: "=%2" has size 3 with its % at 1, and 1 + 2 >= 3
        // refuses it, while "=%20" passes.
        if (i + 2 >= word.size())
            return std::nullopt;
        const int high = hexDigit(word[i + 1]), low = hexDigit(word[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const auto escaped = static_cast<unsigned char>(high * 16 + low);
        // %41 is refused because addText writes A as it is. %00 is refused because currentState
        // passes a path to stat as a C string, which would end at the NUL.
        if (escaped == 0 || (escaped > 0x20 && escaped < 0x7f && escaped != '%'))
            return std::nullopt;
        text += static_cast<char>(escaped);
        // Now at the second digit; the loop's own step moves past it.
        i += 2;
    }
    return text;
}

template <typename Number>
std::optional<Number> readNumber(std::string_view word)
{
    Number value{};
    if (word.empty() || word[0] == '+')
        return std::nullopt;
    // from_chars ignores the locale and skips no leading blanks. It stops at the first character
    // that does not fit, so the end is compared too: "12x" would otherwise pass as 12. A value too
    // large for Number comes back as an error, and so does a minus sign when Number is unsigned.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<double> readReal(std::string_view word)
{
    const auto value = readNumber<double>(word);
    // from_chars also accepts "inf" and "nan"; a NaN would make a face unequal even to itself.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Reads a state whose path is the word at index first and which must fill the rest of the line.
// With first = 1, as both callers pass it, that makes a line of three words for an absent path and
// eight for any other.
std::optional<FileState> readState(const std::vector<std::string_view>& line, std::size_t first)
{
    if (line.size() < first + 2)
        return std::nullopt;
    FileState state;
    const auto path = readText(line[first]);
    // A relative path would mean another file in each working directory.
    if (!path || path->empty() || (*path)[0] != '/')
        return std::nullopt;
    state.path = *path;
    const std::string_view kind = line[first + 1];
    // The identity, size and time keep their zeros, just as currentState leaves them, so an
    // unchanged absent path compares equal.
    if (kind == "absent")
        return line.size() == first + 2 ? std::optional(state) : std::nullopt;
    if (kind == "file")
        state.kind = FileState::Kind::file;
    else if (kind == "folder")
        state.kind = FileState::Kind::folder;
    else if (kind == "other")
        state.kind = FileState::Kind::other;
    else
        return std::nullopt;
    if (line.size() != first + 7)
        return std::nullopt;
    const auto device = readNumber<std::uint64_t>(line[first + 2]);
    const auto inode = readNumber<std::uint64_t>(line[first + 3]);
    const auto size = readNumber<std::uint64_t>(line[first + 4]);
    const auto seconds = readNumber<std::int64_t>(line[first + 5]);
    const auto nanoseconds = readNumber<std::int64_t>(line[first + 6]);
    if (!device || !inode || !size || !seconds || !nanoseconds || *nanoseconds < 0 || *nanoseconds > 999999999)
        return std::nullopt;
    state.device = *device, state.inode = *inode, state.size = *size;
    state.changedSeconds = *seconds, state.changedNanoseconds = *nanoseconds;
    return state;
}

bool isObjectName(std::string_view name)
{
    if (name.empty() || name.size() > maximumObjectName)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::optional<PatternValue> readValue(const std::vector<std::string_view>& line)
{
    // At least four words from here on, so every case may look at line[3] before it checks its own
    // exact count.
    if (line.size() < 4 || line[0] != "value" || !isObjectName(line[1]) || line[2].size() != 1)
        return std::nullopt;
    PatternValue value;
    value.object = std::string(line[1]);
    switch (line[2][0]) {
    case 'b':
        if (line.size() != 4 || (line[3] != "0" && line[3] != "1"))
            return std::nullopt;
        value.type = PatternValue::Type::boolean;
        value.integer = line[3] == "1" ? 1 : 0;
        return value;
    case 'i': {
        // An integer outside the 32-bit range refuses the file instead of being cut down.
        const auto number = readNumber<std::int32_t>(line[3]);
        if (line.size() != 4 || !number)
            return std::nullopt;
        value.type = PatternValue::Type::integer;
        value.integer = *number;
        return value;
    }
    case 'd': {
        const auto real = readReal(line[3]);
        if (line.size() != 4 || !real)
            return std::nullopt;
        value.type = PatternValue::Type::real;
        value.reals[0] = *real;
        return value;
    }
    case 's': {
        auto text = readText(line[3]);
        if (line.size() != 4 || !text)
            return std::nullopt;
        value.type = PatternValue::Type::text;
        value.text = std::move(*text);
        return value;
    }
    case 'm':
        // The tag, the name, the letter and four reals.
        if (line.size() != 7)
            return std::nullopt;
        value.type = PatternValue::Type::matrix;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto real = readReal(line[3 + i]);
            if (!real)
                return std::nullopt;
            value.reals[i] = *real;
        }
        return value;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Writes the sections in the order parseFaceCache demands. The limits on faces, dependencies,
// values and bytes are not applied here: contents beyond them give a text that parseFaceCache
// refuses, so the caller has to stay within them.
std::string formatFaceCache(const FaceCacheContents& contents)
{
    std::string out(header);
    out += '\n';
    for (const auto& [name, value] : contents.context) {
        out += "context " + name + ' ';
        if (value)
            addText(out, *value);
        else
            out += '!';
        out += '\n';
    }
    for (const FileState& dependency : contents.dependencies) {
        out += "depends";
        addState(out, dependency);
        out += '\n';
    }
    for (const CachedFace& face : contents.faces) {
        out += "face ";
        addText(out, face.key);
        addReal(out, face.askedPixels);
        out += "\nfile";
        addState(out, face.file);
        out += '\n';
        for (const PatternValue& value : face.values)
            addValue(out, value);
    }
    out += trailer;
    out += '\n';
    return out;
}

std::optional<FaceCacheContents> parseFaceCache(std::string_view text)
{
    if (text.size() > maximumCacheBytes || text.empty() || text.back() != '\n')
        return std::nullopt;
    // Without its final line feed the text splits into exactly its lines, with no empty one after
    // the trailer.
    text.remove_suffix(1);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The trailer as last line shows that the file was not cut short. Header and trailer alone are
    // valid and give empty contents.
    if (lines.size() < 2 || lines.front() != header || lines.back() != trailer)
        return std::nullopt;

    FaceCacheContents contents;
    // Sections in order: context, then dependencies, then faces.
    enum class Section { context, dependencies, faces } section = Section::context;
    // Leaves out the header and the trailer. Branches that take more than one line move i on
    // themselves.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const auto line = words(lines[i]);
        if (line[0] == "context") {
            // Context lines are accepted only until the first depends or face line, since section
            // never moves back.
            if (section != Section::context || line.size() != 3 || !isObjectName(line[1]))
                return std::nullopt;
            std::optional<std::string> value;
            if (line[2] != "!" && !(value = readText(line[2])))
                return std::nullopt;
            contents.context.emplace_back(std::string(line[1]), std::move(value));
        } else if (line[0] == "depends") {
            if (section == Section::faces || contents.dependencies.size() >= maximumDependencies)
                return std::nullopt;
            section = Section::dependencies;
            auto state = readState(line, 1);
            if (!state)
                return std::nullopt;
            contents.dependencies.push_back(std::move(*state));
        } else if (line[0] == "face") {
            section = Section::faces;
            // The file line must come before the trailer: in header, face, trailer the face is at
            // 1, and 1 + 2 >= 3 refuses it.
            if (line.size() != 3 || contents.faces.size() >= maximumCachedFaces || i + 2 >= lines.size())
                return std::nullopt;
            CachedFace face;
            auto key = readText(line[1]);
            const auto asked = readReal(line[2]);
            const auto file = words(lines[++i]);
            auto state = file[0] == "file" ? readState(file, 1) : std::nullopt;
            if (!key || key->empty() || !asked || !state)
                return std::nullopt;
            face.key = std::move(*key);
            face.askedPixels = *asked;
            face.file = std::move(*state);
            // Takes the value lines that directly follow; one anywhere else reaches the final else
            // and refuses the file. The bound keeps the trailer out.
            while (i + 2 < lines.size() && lines[i + 1].starts_with("value ")) {
                auto value = readValue(words(lines[++i]));
                if (!value || face.values.size() >= maximumFaceValues)
                    return std::nullopt;
                face.values.push_back(std::move(*value));
            }
            // Faces keep their order in the file, and a repeated key is not looked for.
            contents.faces.push_back(std::move(face));
        } else {
            return std::nullopt;
        }
    }
    return contents;
}

}  // namespace platform::text
