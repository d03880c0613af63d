/*
 * Turns text into glyphs at whole-pixel positions in two passes. The first splits the text at line
 * feeds, shapes each paragraph whole to measure it and picks the ranges that become lines. The
 * second shapes each kept range again, puts its runs in visual order and moves a pen along them.
 * Positions add up in 26.6 fixed point and are rounded only when stored, so rounding errors do not
 * pile up. The underline comes last because it reads the placed glyphs.
 */
#include "platform/text/text_layout.h"
#include "platform/text/character_class.h"
#include "platform/text/line_breaking.h"
#include "platform/text/paragraph.h"
#include "platform/text/unicode/visual_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace platform::text {
namespace {

// 26.6 fixed point to whole pixels, rounding half up.
int pixels(std::int64_t value)
{
    // Adding 32, half a pixel, before the shift makes 96 (1.5) give 2 and -96 give -1. Clamping to
    // half of int's range leaves room to add two such results without overflow.
    return static_cast<int>(std::clamp<std::int64_t>((value + 32) >> 6, INT_MIN / 2, INT_MAX / 2));
}

// Surrogates and values beyond Unicode cannot be drawn or shaped.
std::u32string drawable(std::u32string_view text)
{
    // Replaced one for one, so indices into the copy are also indices into the caller's text.
    std::u32string result(text);
    for (char32_t& c : result)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = replacementCharacter;
    return result;
}

// The order runs are drawn in, left to right.
std::vector<std::size_t> visualOrder(const std::vector<TextRun>& runs)
{
    std::vector<int> levels;
    for (const TextRun& run : runs)
        levels.push_back(run.level);
    return text::visualOrder(levels);
}

std::int64_t advanceOf(const TextRun& run)
{
    std::int64_t advance = 0;
    for (const ShapedGlyph& glyph : run.glyphs)
        advance += glyph.advance;
    return advance;
}

struct PlannedLine {
    const Paragraph* paragraph = nullptr;
    const std::vector<Cluster>* clusters = nullptr;
    LineSpan span;
    bool elided = false;
    bool hyphenated = false;  // broken after a soft hyphen: a hyphen is drawn at its end
};

// Serves one layout: run() moves the result out, and options is held by reference, so it must
// outlive the object.
class Layouter {
public:
    Layouter(EngineFont& engineFont, std::u32string_view input, const LayoutOptions& layoutOptions)
        : font(engineFont), text(drawable(input)), options(layoutOptions)
    {
    }

    TextLayout run()
    {
        result.lineHeight = font.height();
        if (text.empty())
            return std::move(result);
        plan();
        for (std::size_t i = 0; i < planned.size(); ++i)
            place(planned[i], static_cast<int>(i));
        result.height = static_cast<int>(result.lines.size()) * result.lineHeight;
        if (options.underlined)
            underline(*options.underlined);
        return std::move(result);
    }

private:
    std::int64_t width64() const { return std::int64_t{options.width} * 64; }

    // Every paragraph shaped once to find its lines; the lines beyond
    // maxLines are dropped and what is cut short is marked for the ellipsis.
    void plan()
    {
        std::size_t start = 0;
        for (;;) {
            // With no further line feed, find gives npos and min turns it into the text's end. A
            // text ending in a line feed gets a last, empty paragraph: "a\n" yields [0, 1) and [2,
            // 2).
            const std::size_t end = std::min(text.find(U'\n', start), text.size());
            auto& paragraph = paragraphs.emplace_back(std::make_unique<Paragraph>(font, text, start, end));
            auto& clusters = clusterLists.emplace_back(
                std::make_unique<std::vector<Cluster>>(clustersOf(paragraph->shape(start, end))));
            const std::u32string_view own = std::u32string_view(text).substr(start, end - start);
            // The hyphen is shaped only for a paragraph that holds a soft hyphen; otherwise no
            // line can need room for it.
            const std::int64_t hyphen = own.find(softHyphen) == own.npos ? 0 : advanceOf(paragraph->shapeAlone(U'-'));
            for (const LineSpan& span : breakLines(text, *clusters, start, width64(), options.wordBreak, hyphen))
                planned.push_back(
                    PlannedLine{paragraph.get(), clusters.get(), span, false, span.end < end && endsInSoftHyphen(text, span)});
            // Stops only at one line more than maxLines, since that extra line is the proof that
            // text was cut. With maxLines 2, exactly two planned lines do not end the loop while
            // text remains. Zero means no limit.
            if (end == text.size() || (options.maxLines && planned.size() > options.maxLines))
                break;
            start = end + 1;
        }
        if (options.maxLines && planned.size() > options.maxLines) {
            planned.resize(options.maxLines);
            result.complete = false;
            planned.back().elided = options.ellipsis;
        }
        for (PlannedLine& line : planned) {
            // A line can still be too wide after breaking. It then counts as incomplete even when
            // no ellipsis is wanted.
            if (widthOf(*line.clusters, line.span.begin, line.span.end) > width64()) {
                result.complete = false;
                line.elided = line.elided || options.ellipsis;
            }
        }
    }

    void place(PlannedLine& plannedLine, int index)
    {
        const Paragraph& paragraph = *plannedLine.paragraph;
        std::vector<TextRun> runs;
        if (plannedLine.elided) {
            TextRun mark = paragraph.shapeAlone(ellipsis);
            // The ellipsis is measured first and its width taken off the room for the text.
            // Shortening the span itself keeps line.end, and so the underline, from covering
            // characters that are no longer drawn.
            plannedLine.span.end = cutToFit(text, *plannedLine.clusters, plannedLine.span.begin, plannedLine.span.end,
                                        width64() - advanceOf(mark));
            runs = paragraph.shape(plannedLine.span.begin, plannedLine.span.end);
            runs.push_back(std::move(mark));
        } else {
            runs = paragraph.shape(plannedLine.span.begin, plannedLine.span.end);
            if (plannedLine.hyphenated) {
                // The soft hyphen drawn: its glyphs are its character's.
                TextRun hyphen = paragraph.shapeAlone(U'-');
                for (ShapedGlyph& glyph : hyphen.glyphs)
                    glyph.cluster = static_cast<std::uint32_t>(plannedLine.span.end - 1);
                runs.push_back(std::move(hyphen));
            }
        }

        LayoutLine line;
        line.begin = plannedLine.span.begin;
        line.end = plannedLine.span.end;
        line.top = index * result.lineHeight;
        line.baseline = line.top + font.ascent();
        line.rightToLeft = paragraph.baseLevel() != 0;
        line.elided = plannedLine.elided;
        line.firstGlyph = result.glyphs.size();
        std::int64_t pen = 0;
        for (std::size_t r : visualOrder(runs))
            for (const ShapedGlyph& glyph : runs[r].glyphs) {
                // The stored advance is the difference of two rounded pen positions, so a line's
                // advances add up to its width. Two advances of 100 become 2 and 1, for a width of
                // 3; rounded alone they would make 4.
                result.glyphs.push_back(PlacedGlyph{glyph.face, glyph.glyph, pixels(pen + glyph.xOffset),
                                                    line.baseline - pixels(glyph.yOffset),
                                                    pixels(pen + glyph.advance) - pixels(pen), glyph.cluster});
                pen += glyph.advance;
            }
        line.glyphCount = result.glyphs.size() - line.firstGlyph;
        line.width = pixels(pen);
        // Alignment waits until the pen has passed all glyphs, as the width is unknown before. A
        // line wider than options.width gets a negative left when centred or right-aligned: 130 in
        // 100, centred, starts at -15.
        if (options.alignment == Alignment::centre)
            line.left = (options.width - line.width) / 2;
        else if (options.alignment == Alignment::right)
            line.left = options.width - line.width;
        for (std::size_t g = line.firstGlyph; g < result.glyphs.size(); ++g)
            result.glyphs[g].x += line.left;
        result.width = std::max(result.width, line.width);
        lineParagraphs.push_back(&paragraph);
        result.lines.push_back(line);
    }

    // The box under the glyphs of the character's cluster; in a cluster of
    // several letters (a ligature) under the letter's share of it, counted
    // from the side the cluster's direction starts at.
    void underline(std::size_t character)
    {
        for (std::size_t l = 0; l < result.lines.size(); ++l) {
            const LayoutLine& line = result.lines[l];
            // A character in no line's range, such as one cut off for the ellipsis, leaves
            // result.underline as it was.
            if (character < line.begin || character >= line.end)
                continue;
            const auto first = result.glyphs.begin() + static_cast<std::ptrdiff_t>(line.firstGlyph);
            const auto last = first + static_cast<std::ptrdiff_t>(line.glyphCount);
            std::size_t clusterBegin = line.begin;
            std::size_t clusterEnd = line.end;
            // Glyphs stand in visual order, so the whole line is searched for the nearest cluster
            // starts around the character. With clusters 0, 1 and 3, character 2 lies in [1, 3).
            for (auto g = first; g != last; ++g) {
                if (g->cluster == PlacedGlyph::noCluster)
                    continue;
                if (g->cluster <= character)
                    clusterBegin = std::max<std::size_t>(clusterBegin, g->cluster);
                else
                    clusterEnd = std::min<std::size_t>(clusterEnd, g->cluster);
            }
            int left = INT_MAX;
            int right = INT_MIN;
            for (auto g = first; g != last; ++g)
                if (g->cluster == clusterBegin) {
                    left = std::min(left, g->x);
                    right = std::max(right, g->x + std::max(g->advance, 0));
                }
            if (left > right)
                return;
            const Paragraph& paragraph = *lineParagraphs[l];
            int letters = 0;
            int letter = -1;  // the character's letter in the cluster, its marks counting with it
            // The first character counts even if it is a mark, so letters is at least 1 for the
            // divisions below.
            for (std::size_t i = clusterBegin; i < clusterEnd; ++i)
                if (i == clusterBegin || !paragraph.extendsAt(i)) {
                    ++letters;
                    letter += i <= character ? 1 : 0;
                }
            const int span = right - left;
            // Both edges are computed from the whole span, so neighbouring shares meet without
            // gaps. A span of 20 with three letters splits at 6 and 13; right to left, the middle
            // share runs from right - 13 to right - 6.
            const int shareBegin = span * letter / letters;
            const int shareEnd = span * (letter + 1) / letters;
            const bool rightToLeft = (paragraph.levelAt(clusterBegin) & 1) != 0;
            const int from = rightToLeft ? right - shareEnd : left + shareBegin;
            const int thickness = std::max(1, static_cast<int>(std::lround(font.scale().scale)));
            result.underline =
                TextBox{from, line.baseline + std::max(1, font.descent() / 2), shareEnd - shareBegin, thickness};
            return;
        }
    }

    EngineFont& font;
    const std::u32string text;
    const LayoutOptions& options;
    TextLayout result;
    // Held through pointers because planned and lineParagraphs keep raw addresses, which must
    // survive this vector growing.
    std::vector<std::unique_ptr<Paragraph>> paragraphs;
    std::vector<std::unique_ptr<std::vector<Cluster>>> clusterLists;
    std::vector<PlannedLine> planned;
    std::vector<const Paragraph*> lineParagraphs;
};

}  // namespace

TextLayout layoutText(EngineFont& font, std::u32string_view text, const LayoutOptions& options)
{
    return Layouter(font, text, options).run();
}

}  // namespace platform::text
