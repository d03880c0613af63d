#include "platform/shown_text/word_wrap.h"

#include <algorithm>

namespace platform {
namespace {

constexpr char32_t lineFeed = U'\n';

bool isBlank(char32_t c) { return c == U' '; }

}  // namespace

// Each paragraph (text between line feeds) is cut into words and runs of
// blanks; each is measured once, so the work grows linearly with the text.
// Blanks at a break and at the end of a paragraph are dropped; blanks at its
// start are kept as the writer's indentation while the first word fits
// behind them. At least one character goes on every line, so a line
// narrower than any character still ends.
std::vector<std::u32string> wrapText(std::u32string_view text, long maxWidth, const MeasureText& measure)
{
    std::vector<std::u32string> lines;
    if (text.empty()) return lines;

    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find(lineFeed, start), text.size());
        const std::u32string_view paragraph = text.substr(start, end - start);

        std::u32string line;
        long lineWidth = 0;
        std::u32string_view blanks;  // the blanks between the line and the next word
        long blanksWidth = 0;
        const auto breakLine = [&] {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
        };

        std::size_t i = 0;
        while (i < paragraph.size()) {
            const bool blank = isBlank(paragraph[i]);
            std::size_t j = i;
            while (j < paragraph.size() && isBlank(paragraph[j]) == blank) ++j;
            const std::u32string_view piece = paragraph.substr(i, j - i);
            i = j;
            if (blank) {
                blanks = piece;
                blanksWidth = measure(piece);
                continue;
            }

            const long wordWidth = measure(piece);
            if (lineWidth + blanksWidth + wordWidth <= maxWidth) {
                line += blanks;
                line += piece;
                lineWidth += blanksWidth + wordWidth;
            } else {
                if (!line.empty()) breakLine();
                if (wordWidth <= maxWidth) {
                    line = piece;
                    lineWidth = wordWidth;
                } else {
                    // A word wider than a whole line: break it at characters.
                    for (std::size_t k = 0; k < piece.size(); ++k) {
                        const long charWidth = measure(piece.substr(k, 1));
                        if (!line.empty() && lineWidth + charWidth > maxWidth) breakLine();
                        line += piece[k];
                        lineWidth += charWidth;
                    }
                }
            }
            blanks = {};
            blanksWidth = 0;
        }
        lines.push_back(std::move(line));
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace platform
