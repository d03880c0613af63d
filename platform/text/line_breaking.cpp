#include "platform/text/line_breaking.h"
#include "platform/text/character_class.h"

#include <algorithm>
#include <map>

namespace platform::text {
namespace {

enum class ClusterKind { blank, ideograph, other };

ClusterKind kindOf(std::u32string_view text, const Cluster& cluster)
{
    if (cluster.end - cluster.begin == 1 && isBreakingBlank(text[cluster.begin]))
        return ClusterKind::blank;
    if (isIdeographic(text[cluster.begin]))
        return ClusterKind::ideograph;
    return ClusterKind::other;
}

// A word or a run of blanks: clusters [first, last).
struct Token {
    std::size_t first = 0;
    std::size_t last = 0;
    bool blank = false;
    std::int64_t width = 0;
};

// Blanks, words, and each ideograph a word of its own, so that a line of
// them breaks between any two.
std::vector<Token> tokensOf(std::u32string_view text, const std::vector<Cluster>& clusters)
{
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < clusters.size();) {
        const ClusterKind kind = kindOf(text, clusters[i]);
        Token token{i, i + 1, kind == ClusterKind::blank, clusters[i].advance};
        if (kind != ClusterKind::ideograph)
            while (token.last < clusters.size() && kindOf(text, clusters[token.last]) == kind) {
                token.width += clusters[token.last].advance;
                ++token.last;
            }
        i = token.last;
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace

std::vector<Cluster> clustersOf(const std::vector<TextRun>& runs)
{
    std::vector<Cluster> clusters;
    for (const TextRun& run : runs) {
        if (run.begin >= run.end)
            continue;
        std::map<std::size_t, std::int64_t> advances{{run.begin, 0}};
        for (const ShapedGlyph& glyph : run.glyphs) {
            const std::size_t at = std::clamp<std::size_t>(glyph.cluster, run.begin, run.end - 1);
            advances[at] += glyph.advance;
        }
        for (auto it = advances.begin(); it != advances.end(); ++it) {
            const auto next = std::next(it);
            clusters.push_back(Cluster{it->first, next == advances.end() ? run.end : next->first, it->second});
        }
    }
    return clusters;
}

std::int64_t widthOf(const std::vector<Cluster>& clusters, std::size_t begin, std::size_t end)
{
    std::int64_t width = 0;
    for (const Cluster& cluster : clusters)
        if (cluster.begin >= begin && cluster.end <= end)
            width += cluster.advance;
    return width;
}

std::vector<LineSpan> breakLines(std::u32string_view text, const std::vector<Cluster>& clusters,
                                 std::size_t paragraphBegin, std::int64_t width, bool wordBreak)
{
    if (clusters.empty())
        return {LineSpan{paragraphBegin, paragraphBegin}};
    if (!wordBreak)
        return {LineSpan{clusters.front().begin, clusters.back().end}};

    std::vector<LineSpan> lines;
    bool lineOpen = false;
    LineSpan line;
    std::int64_t lineWidth = 0;
    const Token* blanks = nullptr;  // the blanks between the line and the next word
    const auto breakLine = [&] {
        lines.push_back(line);
        lineOpen = false;
        lineWidth = 0;
    };
    const auto append = [&](std::size_t first, std::size_t last, std::int64_t added) {
        if (!lineOpen)
            line.begin = clusters[first].begin;
        line.end = clusters[last - 1].end;
        lineOpen = true;
        lineWidth += added;
    };

    const std::vector<Token> tokens = tokensOf(text, clusters);
    for (const Token& token : tokens) {
        if (token.blank) {
            blanks = &token;
            continue;
        }
        const std::int64_t blanksWidth = blanks ? blanks->width : 0;
        if (lineWidth + blanksWidth + token.width <= width) {
            if (blanks && (lineOpen || lines.empty()))
                append(blanks->first, blanks->last, blanksWidth);
            append(token.first, token.last, token.width);
        } else {
            if (lineOpen)
                breakLine();
            if (token.width <= width) {
                append(token.first, token.last, token.width);
            } else {
                // A word wider than a whole line: broken between clusters.
                for (std::size_t k = token.first; k < token.last; ++k) {
                    if (lineOpen && lineWidth + clusters[k].advance > width)
                        breakLine();
                    append(k, k + 1, clusters[k].advance);
                }
            }
        }
        blanks = nullptr;
    }
    if (lineOpen || lines.empty()) {
        if (!lineOpen)
            line = LineSpan{paragraphBegin, paragraphBegin};  // nothing but blanks
        lines.push_back(line);
    }
    return lines;
}

std::size_t cutToFit(std::u32string_view text, const std::vector<Cluster>& clusters, std::size_t begin,
                     std::size_t end, std::int64_t width)
{
    std::size_t cut = begin;
    std::int64_t used = 0;
    std::int64_t pendingBlanks = 0;
    for (const Cluster& cluster : clusters) {
        if (cluster.begin < begin || cluster.end > end)
            continue;
        if (kindOf(text, cluster) == ClusterKind::blank) {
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
