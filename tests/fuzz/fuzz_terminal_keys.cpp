// Arbitrary bytes as what a terminal sends, cut into reads where the input
// says: the key decoder of the terminal display must turn every read into
// well-formed events, keep no more than a key's length of an unfinished
// sequence, and leave nothing behind once it gives the rest up.
#include "platform/tty/keys.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void checkEvents(const std::vector<platform::tty::TerminalInput>& inputs)
{
    using Kind = platform::tty::TerminalInput::Kind;
    for (const auto& input : inputs) {
        if (input.kind != Kind::key) {
            require(input.column >= -33 && input.row >= -33);
            continue;
        }
        const platform::DisplayEvent& key = input.key;
        require(key.kind == platform::DisplayEvent::Kind::key);
        require(((key.keyFlags & KC_VIRTUALKEY) != 0) == (key.virtualKey != 0));
        require(((key.keyFlags & KC_CHAR) != 0) == (key.character != 0));
        require(key.virtualKey != 0 || key.character != 0);
        // A character without a virtual key is one that can be shown.
        if (key.virtualKey == 0) require(!isControl(key.character) && key.character <= 0x10FFFF);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte: the length of each read (1 to 16, 0: all at once).
    if (size < 1) return 0;
    const std::size_t readLength = data[0] % 17;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    platform::tty::KeyDecoder decoder;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = readLength == 0 ? bytes.size() : readLength;
        checkEvents(decoder.decode(bytes.substr(at, length)));
        at += length;
    }
    checkEvents(decoder.giveUpRest());
    require(!decoder.waitingForRest());
    return 0;
}
