// Where the lines of a paragraph end: at its clusters' widths, where
// Unicode's line breaking rules allow a break (break_opportunities.h),
// between clusters where a word is wider than a line, never inside a
// cluster. It needs no fonts: the graphical displays measure clusters in
// pixels, the terminal in cells.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::text {

// Characters that are drawn as one: [begin, end), advance in the caller's
// units (26.6 pixels for the text engine).
struct Cluster {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t advance = 0;
};

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The lines of a paragraph (clusters covering it in order, none of them a
// line feed) no wider than width with wordBreak, else the whole paragraph
// as one line. Blanks at a break and at the paragraph's end go; blanks at
// its start stay as long as the first word fits behind them. An empty
// paragraph is one empty line. A line that ends after a soft hyphen gets a
// hyphen drawn there, hyphenWidth wide, which it makes room for.
std::vector<LineSpan> breakLines(std::u32string_view text, const std::vector<Cluster>& clusters,
                                 std::size_t paragraphBegin, std::int64_t width, bool wordBreak,
                                 std::int64_t hyphenWidth = 0);

// Whether a line shows a hyphen at its end, when it is not its paragraph's
// last: it was broken after a soft hyphen.
bool endsInSoftHyphen(std::u32string_view text, const LineSpan& line);

// The width of text[begin, end) (boundaries of clusters).
std::int64_t widthOf(const std::vector<Cluster>& clusters, std::size_t begin, std::size_t end);

// The longest start text[begin, cut) of a line, at a cluster boundary and
// without blanks at its end, no wider than width.
std::size_t cutToFit(std::u32string_view text, const std::vector<Cluster>& clusters, std::size_t begin,
                     std::size_t end, std::int64_t width);

}  // namespace platform::text
