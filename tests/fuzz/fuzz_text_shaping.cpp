// Arbitrary bytes through the text shaping the displays apply to every text:
// decoding (UTF-8, else code page 850), control characters made visible, the
// mnemonic mark of a button, and word wrapping against a width. Each step is
// checked against properties that hold for any input, so a fault shows as an
// abort, not only as a crash or a sanitizer report.
#include "platform/shown_text/mnemonic.h"
#include "platform/shown_text/text_decoding.h"
#include "platform/shown_text/visible_controls.h"
#include "platform/text/line_breaking.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void checkDecoding(std::string_view bytes, const std::u32string& text)
{
    require(text.size() <= bytes.size());
    require(text.empty() == bytes.empty());
    for (char32_t c : text) require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
    // What toUtf8 makes is valid UTF-8 and so decodes back to the same characters.
    const std::string utf8 = platform::toUtf8(text);
    require(platform::decodeText(utf8) == text);
    bool ascii = true;
    for (char b : bytes) ascii = ascii && static_cast<unsigned char>(b) < 0x80;
    if (ascii) require(utf8 == bytes);
}

void checkVisible(const std::u32string& text, const std::u32string& visible, bool keepLineFeeds)
{
    require(visible.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n' && keepLineFeeds) {
            require(visible[i] == U'\n');
        } else {
            require(!isControl(visible[i]));
            if (!isControl(text[i])) require(visible[i] == text[i]);
        }
    }
}

// The mark's tildes go, every other character stays in order.
void checkMnemonic(const std::u32string& text, const platform::MnemonicText& shaped)
{
    require(shaped.text.size() <= text.size());
    if (shaped.underlined) {
        require(*shaped.underlined < shaped.text.size());
        require(shaped.text[*shaped.underlined] == shaped.mnemonic);
    } else {
        require(shaped.mnemonic == 0);
    }
    std::u32string before;
    std::u32string after;
    for (char32_t c : text)
        if (c != U'~') before += c;
    for (char32_t c : shaped.text)
        if (c != U'~') after += c;
    require(before == after);
    if (shaped.mnemonic != 0) require(platform::mnemonicMatches(shaped.mnemonic, shaped.mnemonic));
}

// Widths per character from a small table the input chooses, so that narrow
// and wide characters, zero widths and lines narrower than a character occur.
struct Widths {
    std::uint8_t table[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    long of(char32_t c) const { return table[c % 8]; }
    long of(std::u32string_view run) const
    {
        long width = 0;
        for (char32_t c : run) width += of(c);
        return width;
    }
};

// Lines broken as every display breaks them (line_breaking.h), one cluster
// per character.
void checkWrap(const std::u32string& text, long maxWidth, const Widths& widths)
{
    std::u32string kept;
    for (char32_t c : text)
        if (c != U' ' && c != U'\n') kept += c;
    std::u32string shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        std::vector<platform::text::Cluster> clusters;
        for (std::size_t i = start; i < end; ++i) clusters.push_back({i, i + 1, widths.of(text[i])});
        const auto lines = platform::text::breakLines(text, clusters, start, maxWidth, true);
        require(!lines.empty());
        // Only blanks go between lines; every other character is kept, in order.
        std::size_t previousEnd = start;
        for (const auto& line : lines) {
            require(line.begin >= previousEnd && line.begin <= line.end && line.end <= end);
            for (std::size_t i = previousEnd; i < line.begin; ++i) require(text[i] == U' ');
            for (std::size_t i = line.begin; i < line.end; ++i)
                if (text[i] != U' ') shown += text[i];
            // A line is never wider than asked, unless it holds one character
            // that is wider than a whole line by itself (or none, at a width below 0).
            require(platform::text::widthOf(clusters, line.begin, line.end) <= maxWidth || line.end - line.begin <= 1);
            previousEnd = line.end;
        }
        for (std::size_t i = previousEnd; i < end; ++i) require(text[i] == U' ');
        if (end == text.size()) break;
        start = end + 1;
    }
    require(shown == kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first bytes choose the width and the per-character widths; the rest is the text.
    if (size < 10) return 0;
    const long maxWidth = static_cast<long>(data[0]) - 8;  // -8 to 247: narrow, zero and negative widths too
    const bool keepLineFeeds = (data[1] & 1) != 0;
    Widths widths;
    for (std::size_t i = 0; i < 8; ++i) widths.table[i] = data[2 + i] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 10), size - 10);

    const std::u32string text = platform::decodeText(bytes);
    checkDecoding(bytes, text);

    const std::u32string visible = platform::makeControlsVisible(text, keepLineFeeds);
    checkVisible(text, visible, keepLineFeeds);

    const platform::MnemonicText button = platform::parseMnemonic(visible);
    checkMnemonic(visible, button);

    checkWrap(visible, maxWidth, widths);
    checkWrap(button.text, maxWidth, widths);
    return 0;
}
