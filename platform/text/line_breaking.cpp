/*
 * Splits one paragraph's measured clusters into line spans and cuts a span to a width. With word
 * breaking on, breakLines takes the segments from segmentsOf and fills lines greedily, going down
 * to single clusters for a word too wide for a line. Spans index the whole text, while the break
 * flags count from the first cluster. Clusters must be in text order.
 */
#include "platform/text/line_breaking.h"
#include "platform/text/unicode/break_opportunities.h"
#include "platform/text/character_class.h"

namespace platform::text {
namespace {

bool isBlankCluster(std::u32string_view text, const Cluster& cluster)
{
    // A blank that shares its cluster with another character counts as content.
    return cluster.end - cluster.begin == 1 && isBreakingBlank(text[cluster.begin]);
}

// The clusters from one break opportunity to the next: [first, last), the
// blanks the rules put before a break at its end ([contentEnd, last)).
struct Segment {
    std::size_t first = 0;
    std::size_t contentEnd = 0;
    std::size_t last = 0;
    std::int64_t width = 0;        // without the blanks at its end
    std::int64_t blanksWidth = 0;  // of the blanks at its end
};

// clusters must not be empty; breakLines returns before calling this when it is.
std::vector<Segment> segmentsOf(std::u32string_view text, const std::vector<Cluster>& clusters)
{
    const std::size_t begin = clusters.front().begin;
    const std::vector<bool> breaks = lineBreakOpportunities(text.substr(begin, clusters.back().end - begin));
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        // The first cluster opens a segment whatever its flag says, so back() always has one to
        // return.
        if (i == 0 || breaks[clusters[i].begin - begin])
            segments.push_back(Segment{i, i, i, 0, 0});
        Segment& segment = segments.back();
        segment.last = i + 1;
        if (isBlankCluster(text, clusters[i])) {
            segment.blanksWidth += clusters[i].advance;
        } else {
            // Blanks followed by more content in the same segment move into width; only those at
            // its end stay in blanksWidth.
            segment.width += segment.blanksWidth + clusters[i].advance;
            segment.blanksWidth = 0;
            segment.contentEnd = i + 1;
        }
    }
    return segments;
}

}  // namespace

// Counts only clusters wholly inside [begin, end), blanks included; one that straddles an edge
// adds nothing.
std::int64_t widthOf(const std::vector<Cluster>& clusters, std::size_t begin, std::size_t end)
{
    std::int64_t width = 0;
    for (const Cluster& cluster : clusters)
        if (cluster.begin >= begin && cluster.end <= end)
            width += cluster.advance;
    return width;
}

bool endsInSoftHyphen(std::u32string_view text, const LineSpan& line)
{
    return line.end > line.begin && text[line.end - 1] == softHyphen;
}

std::vector<LineSpan> breakLines(std::u32string_view text, const std::vector<Cluster>& clusters,
                                 std::size_t paragraphBegin, std::int64_t width, bool wordBreak,
                                 std::int64_t hyphenWidth)
{
    if (clusters.empty())
        return {LineSpan{paragraphBegin, paragraphBegin}};
    // Here width is ignored and blanks at the end stay in the span.
    if (!wordBreak)
        return {LineSpan{clusters.front().begin, clusters.back().end}};

    std::vector<LineSpan> lines;
    bool lineOpen = false;
    LineSpan line;
    std::int64_t lineWidth = 0;      // up to its last character that is not a blank
    std::int64_t trailingBlanks = 0; // the blanks after it, counted once a word follows
    std::int64_t leadingBlanks = 0;  // the paragraph's own indentation
    const auto breakLine = [&] {
        lines.push_back(line);
        lineOpen = false;
        lineWidth = 0;
        trailingBlanks = 0;
    };
    const auto append = [&](std::size_t first, std::size_t last, std::int64_t added) {
        if (!lineOpen)
            line.begin = clusters[first].begin;
        line.end = clusters[last - 1].end;
        lineOpen = true;
        lineWidth += trailingBlanks + added;
        trailingBlanks = 0;
    };

    for (const Segment& segment : segmentsOf(text, clusters)) {
        if (segment.contentEnd == segment.first) {
            // Nothing but blanks: the paragraph's indentation, which stays
            // with the first word when that fits behind it.
            leadingBlanks = segment.blanksWidth;
            // Skips the reset at the foot of the loop, so the indentation reaches the next
            // segment.
            continue;
        }
        // With width 100, a line of 60 and blanks of 5, a word of 35 still fits and one of 36 does
        // not.
        const std::int64_t before = lineOpen ? lineWidth + trailingBlanks : leadingBlanks;
        const bool last = segment.last == clusters.size();
        // Room for the hyphen is only tested for, never added to lineWidth, since it shows only if
        // the line ends here.
        const std::int64_t hyphen =
            !last && text[clusters[segment.contentEnd - 1].end - 1] == softHyphen ? hyphenWidth : 0;
        if (before + segment.width + hyphen <= width) {
            if (!lineOpen && leadingBlanks > 0) {
                // Starting at cluster 0 puts the indentation inside the span; the other branches
                // leave it out.
                append(0, segment.contentEnd, leadingBlanks + segment.width);
            } else {
                append(segment.first, segment.contentEnd, segment.width);
            }
        } else {
            // Closing the line also clears trailingBlanks, so the blanks at the break belong to
            // neither line.
            if (lineOpen)
                breakLine();
            if (segment.width + hyphen <= width) {
                append(segment.first, segment.contentEnd, segment.width);
            } else {
                // A word wider than a whole line: broken between clusters.
                for (std::size_t k = segment.first; k < segment.contentEnd; ++k) {
                    if (isBlankCluster(text, clusters[k])) {
                        trailingBlanks += lineOpen ? clusters[k].advance : 0;  // counted once a character follows
                        continue;
                    }
                    // An open line already holds a cluster, so even one wider than width gets a
                    // line and the loop moves on.
                    if (lineOpen && lineWidth + trailingBlanks + clusters[k].advance > width)
                        breakLine();
                    append(k, k + 1, clusters[k].advance);
                }
            }
        }
        leadingBlanks = 0;
        trailingBlanks = segment.blanksWidth;
    }
    if (lineOpen)
        lines.push_back(line);
    // The caller gets at least one line, even if empty.
    if (lines.empty())
        lines.push_back(LineSpan{paragraphBegin, paragraphBegin});  // nothing but blanks
    return lines;
}

// Returns the end of the last non-blank cluster that fits, or begin if none does. Advances 10,
// blank 5, 10, 10 in width 30 use 10, then 25; the last would make 35, so the cut falls before it.
std::size_t cutToFit(std::u32string_view text, const std::vector<Cluster>& clusters, std::size_t begin,
                     std::size_t end, std::int64_t width)
{
    std::size_t cut = begin;
    std::int64_t used = 0;
    std::int64_t pendingBlanks = 0;
    for (const Cluster& cluster : clusters) {
        if (cluster.begin < begin || cluster.end > end)
            continue;
        if (isBlankCluster(text, cluster)) {
            pendingBlanks += cluster.advance;
            continue;
        }
        if (used + pendingBlanks + cluster.advance > width)
            break;
        used += pendingBlanks + cluster.advance;
        pendingBlanks = 0;
        cut = cluster.end;
    }
    return cut;
}

}  // namespace platform::text
