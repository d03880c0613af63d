// Where the lines of a paragraph end: at its shaped clusters' widths,
// between words where it can, between clusters where a word is wider than a
// line, never inside a cluster.
#pragma once

#include "platform/text/paragraph.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::text {

// Characters that are drawn as one: [begin, end), advance in 26.6 pixels.
struct Cluster {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t advance = 0;
};

// The clusters of shaped runs, in logical order, covering the runs' characters.
std::vector<Cluster> clustersOf(const std::vector<TextRun>& runs);

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The lines of a paragraph (clusters covering it) no wider than width
// (26.6) with wordBreak, else the whole paragraph as one line. Blanks at a
// break and at the paragraph's end go; blanks at its start stay as long as
// the first word fits behind them. An empty paragraph is one empty line.
std::vector<LineSpan> breakLines(std::u32string_view text, const std::vector<Cluster>& clusters,
                                 std::size_t paragraphBegin, std::int64_t width, bool wordBreak);

// The width of text[begin, end) (boundaries of clusters).
std::int64_t widthOf(const std::vector<Cluster>& clusters, std::size_t begin, std::size_t end);

// The longest start text[begin, cut) of a line, at a cluster boundary and
// without blanks at its end, no wider than width.
std::size_t cutToFit(std::u32string_view text, const std::vector<Cluster>& clusters, std::size_t begin,
                     std::size_t end, std::int64_t width);

}  // namespace platform::text
