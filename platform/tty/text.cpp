// Cell widths come from the C library's wcwidth, which follows LC_CTYPE.
#include "platform/tty/text.h"
#include "platform/shown_text/shown_text.h"
#include "platform/shown_text/word_wrap.h"

#include <cwchar>

namespace platform::tty {

int characterCells(char32_t c)
{
    const int cells = ::wcwidth(static_cast<wchar_t>(c));
    return cells < 0 ? 1 : cells;
}

long textCells(std::u32string_view text)
{
    long cells = 0;
    for (char32_t c : text) cells += characterCells(c);
    return cells;
}

char32_t showableCharacter(char32_t c, bool utf8)
{
    if (!utf8) return c < 0x80 ? c : U'?';
    if (c == U'\n') return c;
    return ::wcwidth(static_cast<wchar_t>(c)) < 0 ? char32_t(0xFFFD) : c;
}

std::u32string_view clipToCells(std::u32string_view text, long cells)
{
    long used = 0;
    std::size_t length = 0;
    for (; length < text.size(); ++length) {
        const int width = characterCells(text[length]);
        if (used + width > cells) break;
        used += width;
    }
    return text.substr(0, length);
}

std::u32string elidedToCells(std::u32string_view text, long cells, bool utf8, bool continues)
{
    if (!continues && textCells(text) <= cells) return std::u32string(text);
    if (cells <= 0) return {};
    std::u32string_view kept = clipToCells(text, cells - 1);
    while (!kept.empty() && kept.back() == U' ') kept.remove_suffix(1);
    return std::u32string(kept) + (utf8 ? U'…' : U'.');
}

std::u32string terminalText(std::string_view bytes, bool keepLineFeeds, bool utf8)
{
    std::u32string text = keepLineFeeds ? messageText(bytes) : lineText(bytes);
    for (char32_t& c : text) c = showableCharacter(c, utf8);
    return text;
}

std::vector<std::u32string> messageLines(std::string_view bytes, long width, bool wordBreak, bool utf8)
{
    const std::u32string text = terminalText(bytes, true, utf8);
    if (wordBreak) return wrapText(text, width, textCells);
    std::vector<std::u32string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        lines.emplace_back(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace platform::tty
