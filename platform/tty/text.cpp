// Cell widths come from the C library's wcwidth, which follows LC_CTYPE.
#include "platform/tty/text.h"
#include "platform/shown_text/shown_text.h"
#include "platform/text/character_class.h"
#include "platform/text/line_breaking.h"
#include "platform/text/unicode/bidi_module.h"
#include "platform/text/unicode/visual_order.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

namespace platform::tty {

// A negative width is how wcwidth reports an unprintable character. Counting it as 1 keeps sums
// from shrinking: two letters and one such character make 3 cells, not 1.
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
    // wcwidth gives -1 for a line feed too, so without this exit it would become U+FFFD and
    // layoutMessage would find no paragraph ends.
    if (c == U'\n') return c;
    return ::wcwidth(static_cast<wchar_t>(c)) < 0 ? char32_t(0xFFFD) : c;
}

std::u32string_view clipToCells(std::u32string_view text, long cells)
{
    long used = 0;
    std::size_t length = 0;
    for (; length < text.size(); ++length) {
        const int width = characterCells(text[length]);
        // Stops before the first character that does not fit, so a wide one is never cut in half:
        // two wide characters in 3 cells keep one and leave a cell unused. Marks of width 0 still
        // join a full line.
        if (used + width > cells) break;
        used += width;
    }
    return text.substr(0, length);
}

std::u32string elidedToCells(std::u32string_view text, long cells, bool utf8, bool continues)
{
    if (!continues && textCells(text) <= cells) return std::u32string(text);
    if (cells <= 0) return {};
    // One cell is held back for the ellipsis, and spaces before it are dropped: "ab cdef" in 4
    // cells is clipped to "ab " and ends as "ab…".
    std::u32string_view kept = clipToCells(text, cells - 1);
    while (!kept.empty() && kept.back() == U' ') kept.remove_suffix(1);
    return std::u32string(kept) + (utf8 ? U'…' : U'.');
}

std::u32string terminalText(std::string_view bytes, bool keepLineFeeds, bool utf8)
{
    std::u32string text = keepLineFeeds ? messageText(bytes) : lineText(bytes);
    // Replaces one character by one, so positions in the text do not shift.
    for (char32_t& c : text) c = showableCharacter(c, utf8);
    return text;
}

namespace {

// Each character with the marks and joiners after it that take no cell.
std::vector<text::Cluster> cellClusters(std::u32string_view text, std::size_t begin, std::size_t end)
{
    std::vector<text::Cluster> clusters;
    for (std::size_t i = begin; i < end; ++i) {
        // A soft hyphen counts as no cell because visualLine erases it from the drawn line.
        const int cells = text[i] == text::softHyphen ? 0 : characterCells(text[i]);
        // A character without width at the very start has no cluster to join and opens its own.
        if (cells == 0 && !clusters.empty()) {
            clusters.back().end = i + 1;
            continue;
        }
        clusters.push_back(text::Cluster{i, i + 1, cells});
    }
    return clusters;
}

// Latin, Greek and Cyrillic come before the first right-to-left script.
bool mayHoldRightToLeft(std::u32string_view text)
{
    return std::ranges::any_of(text, [](char32_t c) { return c >= 0x0590; });
}

struct MessageLine {
    text::LineSpan span;
    std::u32string shown;
};

// A paragraph's levels, found once for all its lines: none when it is all
// left to right (or the bidi module cannot be loaded).
struct ParagraphLevels {
    const MxBidi* bidi = nullptr;
    // One level per character, counted from the paragraph's start; an odd level means right to
    // left.
    std::vector<std::int8_t> levels;
    bool rightToLeft = false;  // its base direction
};

ParagraphLevels levelsOf(std::u32string_view paragraph)
{
    ParagraphLevels found;
    // The cheap range test comes first, so plain Latin text never asks for the bidi module.
    if (!mayHoldRightToLeft(paragraph) || !(found.bidi = text::bidiModule())) return found;
    found.levels.resize(paragraph.size());
    static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
    const int base = found.bidi->paragraphLevels(reinterpret_cast<const std::uint32_t*>(paragraph.data()),
                                                 static_cast<std::uint32_t>(paragraph.size()), found.levels.data());
    // On failure the levels are dropped, and orderedLine then keeps the stored order.
    if (base < 0) found.levels.clear();
    found.rightToLeft = base > 0;
    return found;
}

// text[span] in visual order: clusters ordered by their levels, each drawn
// base first, right-to-left ones mirrored.
std::u32string orderedLine(std::u32string_view text, const text::LineSpan& span, std::size_t paragraphBegin,
                           const ParagraphLevels& paragraph)
{
    const std::vector<std::int8_t>& levels = paragraph.levels;
    if (levels.empty()) return std::u32string(text.substr(span.begin, span.end - span.begin));
    const std::vector<text::Cluster> clusters = cellClusters(text, span.begin, span.end);
    std::vector<int> clusterLevels;
    // Clusters count from the start of the whole text, levels from the paragraph: with a paragraph
    // at 10, a cluster at 12 reads levels[2]. Its first character's level stands for the whole
    // cluster.
    for (const text::Cluster& cluster : clusters) clusterLevels.push_back(levels[cluster.begin - paragraphBegin]);
    std::u32string shown;
    for (std::size_t index : text::visualOrder(clusterLevels)) {
        const text::Cluster& cluster = clusters[index];
        const bool rightToLeft = (clusterLevels[index] & 1) != 0;
        for (std::size_t i = cluster.begin; i < cluster.end; ++i)
            shown += rightToLeft && i == cluster.begin ? char32_t(paragraph.bidi->mirrored(text[i])) : text[i];
    }
    return shown;
}

// The line as drawn: soft hyphens hidden, but the one the line was broken
// after shows as a hyphen, at the line's end in its paragraph's direction.
std::u32string visualLine(std::u32string_view text, const text::LineSpan& span, std::size_t paragraphBegin,
                          const ParagraphLevels& paragraph, bool hyphenated)
{
    std::u32string shown = orderedLine(text, span, paragraphBegin, paragraph);
    std::erase(shown, text::softHyphen);
    if (hyphenated) shown.insert(paragraph.rightToLeft ? 0 : shown.size(), 1, U'-');
    return shown;
}

// Splits the text at line feeds, breaks each paragraph into spans, then reorders each span for
// drawing. Spans keep their positions in the unreordered text. Empty text gives no lines; without
// wordBreak, a lone line feed gives two empty ones.
std::vector<MessageLine> layoutMessage(std::string_view bytes, long width, bool wordBreak, bool utf8)
{
    const std::u32string text = terminalText(bytes, true, utf8);
    std::vector<MessageLine> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        std::vector<text::LineSpan> spans{text::LineSpan{start, end}};
        if (wordBreak) spans = text::breakLines(text, cellClusters(text, start, end), start, width, true, 1);
        // Levels are found for the whole paragraph, not per span, so its broken lines share one
        // base direction.
        const ParagraphLevels levels = levelsOf(std::u32string_view(text).substr(start, end - start));
        for (const text::LineSpan& span : spans) {
            // A soft hyphen that ends the paragraph itself is no break and stays hidden.
            const bool hyphenated = span.end < end && text::endsInSoftHyphen(text, span);
            lines.push_back({span, visualLine(text, span, start, levels, hyphenated)});
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::u32string> messageLines(std::string_view bytes, long width, bool wordBreak, bool utf8)
{
    std::vector<std::u32string> lines;
    for (MessageLine& line : layoutMessage(bytes, width, wordBreak, utf8)) lines.push_back(std::move(line.shown));
    return lines;
}

// Runs the same layout as messageLines, so with equal arguments entry i belongs to line i. In
// reordered text the start is the first stored character, not necessarily the leftmost drawn.
std::vector<std::size_t> messageLineStarts(std::string_view bytes, long width, bool wordBreak, bool utf8)
{
    std::vector<std::size_t> starts;
    for (const MessageLine& line : layoutMessage(bytes, width, wordBreak, utf8)) starts.push_back(line.span.begin);
    return starts;
}

}  // namespace platform::tty
