#include "platform/tty/keys.h"

#include <cwchar>
#include <optional>

namespace platform::tty {
namespace {

TerminalInput keyInput(USHORT virtualKey, bool alt = false, char32_t character = 0, USHORT shiftFlags = 0)
{
    TerminalInput input;
    input.key = DisplayEvent::keyPress(virtualKey, character, static_cast<USHORT>(shiftFlags | (alt ? KC_ALT : 0)));
    return input;
}

bool isPrintable(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c <= 0x10FFFF;
}

// The key a single character stands for; in raw mode Ctrl+C arrives as
// character 3 and cancels like Esc. Other controls mean nothing here.
std::optional<TerminalInput> characterKey(char32_t c, bool alt)
{
    switch (c) {
    case U'\t': return keyInput(VK_TAB, alt);
    case U'\r':
    case U'\n': return keyInput(VK_NEWLINE, alt);
    case U' ': return keyInput(VK_SPACE, alt, U' ');
    case 0x03: return keyInput(VK_ESC, alt);
    default: break;
    }
    if (!isPrintable(c))
        return std::nullopt;
    return keyInput(0, alt, c);
}

// The final byte of a cursor key, the same in ESC [ x and ESC O x.
std::optional<USHORT> cursorKey(char final)
{
    switch (final) {
    case 'A': return VK_UP;
    case 'B': return VK_DOWN;
    case 'C': return VK_RIGHT;
    case 'D': return VK_LEFT;
    default: return std::nullopt;
    }
}

enum class Scan : std::uint8_t { done, unfinished };

constexpr std::size_t maxUnfinished = 64;

class Decoding {
public:
    Decoding(std::string_view input, std::vector<TerminalInput>& into) : bytes(input), out(into) {}

    // Decodes from the start; returns where an unfinished sequence or
    // character begins, or the end.
    std::size_t run()
    {
        while (at < bytes.size()) {
            const std::size_t start = at;
            if (scanOne() == Scan::unfinished)
                return start;
        }
        return bytes.size();
    }

private:
    Scan scanOne()
    {
        if (bytes[at] != escapeByte)
            return scanCharacter(false);
        if (at + 1 == bytes.size()) {
            // Alone at the end of the read: the Esc key itself.
            ++at;
            out.push_back(keyInput(VK_ESC));
            return Scan::done;
        }
        switch (bytes[at + 1]) {
        case '[': return scanCsi();
        case 'O': return scanSs3();
        case escapeByte:
            ++at;
            out.push_back(keyInput(VK_ESC));
            return Scan::done;
        default: {
            // Esc directly before a key is that key with Alt; before a byte
            // that means nothing, it is Esc and the byte is read again.
            const std::size_t escape = at;
            ++at;
            const std::size_t before = out.size();
            if (scanCharacter(true) == Scan::unfinished) {
                at = escape;
                return Scan::unfinished;
            }
            if (out.size() == before) {
                out.push_back(keyInput(VK_ESC));
                at = escape + 1;
            }
            return Scan::done;
        }
        }
    }

    Scan scanCharacter(bool alt)
    {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        char32_t c = byte;
        std::size_t length = 1;
        if (byte >= 0x80) {
            std::mbstate_t state{};
            wchar_t wide = 0;
            const std::size_t read = std::mbrtowc(&wide, bytes.data() + at, bytes.size() - at, &state);
            if (read == static_cast<std::size_t>(-2))
                return Scan::unfinished;
            if (read == static_cast<std::size_t>(-1) || read == 0) {
                ++at;  // not a character of this locale: nothing
                return Scan::done;
            }
            c = static_cast<char32_t>(wide);
            length = read;
        }
        at += length;
        if (auto key = characterKey(c, alt))
            out.push_back(*key);
        return Scan::done;
    }

    // ESC O x: the keypad form of the cursor keys, Home, End and Enter.
    Scan scanSs3()
    {
        if (at + 2 >= bytes.size())
            return Scan::unfinished;
        const char final = bytes[at + 2];
        if (final < 0x40 || final > 0x7E) {
            at += 2;  // broken off: read that byte again
            return Scan::done;
        }
        at += 3;
        if (auto key = cursorKey(final))
            out.push_back(keyInput(*key));
        else if (final == 'M')
            out.push_back(keyInput(VK_ENTER));
        // Home (H), End (F), the function keys: known, and of no use here.
        return Scan::done;
    }

    // ESC [ parameters intermediates final: the normal form of the cursor
    // keys, Shift+Tab, Home and End in their several spellings, mouse
    // reports. Any other sequence is read whole and means nothing, so that
    // none of its bytes can press a button.
    Scan scanCsi()
    {
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F)
            ++end;
        const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F)
            ++end;
        if (end >= bytes.size())
            return Scan::unfinished;
        const char final = bytes[end];
        if (final < 0x40 || final > 0x7E) {
            // Broken off by another byte: drop what came, read that byte again.
            at = end;
            return Scan::done;
        }
        if (final == 'M' && parameters.empty())
            return scanX10Mouse(end + 1);
        at = end + 1;
        if (auto key = cursorKey(final))
            out.push_back(keyInput(*key));
        else if (final == 'Z')
            out.push_back(keyInput(VK_BACKTAB, false, 0, KC_SHIFT));
        else if ((final == 'M' || final == 'm') && parameters.starts_with('<'))
            sgrMouse(parameters.substr(1), final == 'M');
        // Home and End (H, F, 1~, 4~, 7~, 8~), the other editing and function
        // keys, focus reports: of no use here.
        return Scan::done;
    }

    // ESC [ M b x y, each byte 32 more than its value (coordinates from 1).
    Scan scanX10Mouse(std::size_t data)
    {
        if (data + 3 > bytes.size())
            return Scan::unfinished;
        const int button = static_cast<unsigned char>(bytes[data]) - 32;
        const int column = static_cast<unsigned char>(bytes[data + 1]) - 33;
        const int row = static_cast<unsigned char>(bytes[data + 2]) - 33;
        at = data + 3;
        if (button < 0 || (button & (32 | 64)))
            return Scan::done;  // motion and wheel
        if ((button & 3) == 0)
            pointer(TerminalInput::Kind::pointerPress, column, row);
        else if ((button & 3) == 3)
            pointer(TerminalInput::Kind::pointerRelease, column, row);
        return Scan::done;
    }

    // ESC [ < b ; x ; y M (press) or m (release), coordinates from 1.
    void sgrMouse(std::string_view parameters, bool press)
    {
        long fields[3] = {};
        std::size_t field = 0;
        for (char c : parameters) {
            if (c == ';') {
                if (++field == 3)
                    return;
            } else if (c >= '0' && c <= '9') {
                if (fields[field] < 100000)
                    fields[field] = fields[field] * 10 + (c - '0');
            } else {
                return;
            }
        }
        if (field != 2 || (fields[0] & ~(4L | 8L | 16L)) != 0)
            return;  // a button other than the first, motion or the wheel
        pointer(press ? TerminalInput::Kind::pointerPress : TerminalInput::Kind::pointerRelease,
                static_cast<int>(fields[1]) - 1, static_cast<int>(fields[2]) - 1);
    }

    void pointer(TerminalInput::Kind kind, int column, int row)
    {
        TerminalInput input;
        input.kind = kind;
        input.column = column;
        input.row = row;
        out.push_back(input);
    }

    std::string_view bytes;
    std::vector<TerminalInput>& out;
    std::size_t at = 0;
};

}  // namespace

std::vector<TerminalInput> KeyDecoder::decode(std::string_view bytes)
{
    std::vector<TerminalInput> inputs;
    rest_.append(bytes);
    const std::size_t unfinished = Decoding(rest_, inputs).run();
    rest_.erase(0, unfinished);
    // No key is this long: a stream that never finishes its sequence is not
    // kept without end.
    if (rest_.size() > maxUnfinished)
        rest_.clear();
    return inputs;
}

std::vector<TerminalInput> KeyDecoder::giveUpRest()
{
    std::vector<TerminalInput> inputs;
    if (!rest_.empty() && rest_.front() == escapeByte)
        inputs.push_back(keyInput(VK_ESC));
    rest_.clear();
    return inputs;
}

}  // namespace platform::tty
