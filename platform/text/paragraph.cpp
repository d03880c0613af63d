/*
 * Construction analyses a paragraph character by character, shaping then works from those results.
 * The constructor fills parallel vectors of levels, scripts, faces and flags, indexed from the
 * paragraph's start, while the public methods take positions in the whole text. shape cuts a
 * stretch into runs of equal properties and gives each to shapeRun, which uses either the complex
 * shaper or one glyph per character. clustersOf then turns the glyphs of such runs into the widths
 * that line breaking measures.
 */
#include "platform/text/paragraph.h"
#include "platform/text/character_class.h"

#include <algorithm>
#include <map>

namespace platform::text {
namespace {

// Packs the first letter into the highest byte, so 'Z', 'y', 'y', 'y' gives 0x5A797979. Going
// through uint8_t keeps a negative char from spilling sign bits into the other letters.
constexpr std::uint32_t tag(char a, char b, char c, char d)
{
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16)
           | (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}
constexpr std::uint32_t commonScript = tag('Z', 'y', 'y', 'y');
constexpr std::uint32_t inheritedScript = tag('Z', 'i', 'n', 'h');
constexpr std::uint32_t unknownScript = tag('Z', 'z', 'z', 'z');

// Zero counts as undecided too: it is what a character has before any script is known.
bool takesNeighboursScript(std::uint32_t script)
{
    return script == commonScript || script == inheritedScript || script == unknownScript || script == 0;
}

}  // namespace

// The map sorts glyphs by their cluster, so a reversed right-to-left run still comes out in
// logical order. For a run [4, 8) whose glyphs have clusters 7, 5, 5, 4, the result is [4, 5), [5,
// 7) with both advances summed, and [7, 8).
std::vector<Cluster> clustersOf(const std::vector<TextRun>& runs)
{
    std::vector<Cluster> clusters;
    for (const TextRun& run : runs) {
        if (run.begin >= run.end)
            continue;
        // Seeding the run's start makes the first cluster begin there even when no glyph names it;
        // a run without glyphs becomes one cluster of width 0.
        std::map<std::size_t, std::int64_t> advances{{run.begin, 0}};
        for (const ShapedGlyph& glyph : run.glyphs) {
            // Keeps a stray cluster index inside the run; end - 1 cannot fall below begin because
            // empty runs were skipped above.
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

Paragraph::Paragraph(EngineFont& engineFont, std::u32string_view whole, std::size_t begin, std::size_t end)
    : font(engineFont), text(whole), first(begin), last(end)
{
    const std::size_t length = end - begin;
    levels.assign(length, 0);
    extending.assign(length, false);
    faces.assign(length, nullptr);
    scripts.assign(length, 0);
    complex.assign(length, false);

    const std::u32string_view own = text.substr(first, length);
    // A single character that is not simple brings in the shaper for the whole paragraph. Without
    // it, levels and scripts stay 0 and no character extends a cluster.
    if (!std::ranges::all_of(own, isSimple))
        shaper = complexShaper();
    if (shaper) {
        static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
        const auto* codes = reinterpret_cast<const std::uint32_t*>(own.data());
        const int level = shaper->paragraphLevels(codes, static_cast<std::uint32_t>(length), levels.data());
        // A failed call may have left some levels written, so all go back to left to right, in
        // line with the base level of 0.
        if (level < 0)
            std::ranges::fill(levels, std::int8_t{0});
        base = level > 0 ? 1 : 0;
        for (std::size_t i = 0; i < length; ++i) {
            extending[i] = shaper->extendsCluster(own[i]) != 0;
            scripts[i] = shaper->script(own[i]);
        }
        resolveScripts();
    }

    EngineFace* previous = nullptr;
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t c = own[i];
        const bool afterJoiner = i > 0 && own[i - 1] == zeroWidthJoiner;
        // A neutral character is tied to the previous face only if that face has no colours; after
        // a coloured one it is looked up without the flag.
        const bool neutral = isNeutral(c) && previous && !previous->hasColours();
        previous = &font.faceFor(c, previous, extending[i] || afterJoiner || neutral);
        faces[i] = previous;
        // Runs after faces[i] is set, since the cluster may be moved to exactly that face.
        if (extending[i] || afterJoiner)
            keepClusterTogether(i);
    }
    if (shaper)
        markComplexWords();
}

// A mark, joiner or modifier that its base's face lacks: the base goes to
// the mark's face where that face has it, so the cluster is shaped whole.
void Paragraph::keepClusterTogether(std::size_t at)
{
    const std::u32string_view own = text.substr(first, last - first);
    std::size_t start = at;
    // Walks back to the cluster's base. With a base at 0, a joiner at 1 and a character at 2, the
    // joiner before 2 leads to 1, and the joiner's own extending flag leads to 0.
    while (start > 0 && (extending[start] || own[start - 1] == zeroWidthJoiner))
        --start;
    // Checks every earlier character before changing one: if the mark's face lacks any of them,
    // the faces stay as they were.
    for (std::size_t i = start; i < at; ++i)
        if (faces[i] != faces[at] && !faces[at]->hasCharacter(own[i]))
            return;
    for (std::size_t i = start; i < at; ++i)
        faces[i] = faces[at];
}

// Common and inherited characters (blanks, digits, punctuation, marks) take
// the script of the character before them, or of the first one after them
// at the paragraph's start.
void Paragraph::resolveScripts()
{
    // The forward pass leaves 0 only before the first definite script, and the backward pass fills
    // that gap. Common, Arabic, common becomes 0, Arabic, Arabic and then Arabic throughout; a
    // paragraph with no definite script stays at 0.
    std::uint32_t current = 0;
    for (auto& script : scripts) {
        if (takesNeighboursScript(script))
            script = current;
        else
            current = script;
    }
    current = 0;
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it) {
        if (*it == 0)
            *it = current;
        else
            current = *it;
    }
}

// The complex shaper takes every right-to-left character and every word
// that holds a character needing it; words of simple characters alone keep
// the look they have in a text of nothing else.
void Paragraph::markComplexWords()
{
    const std::u32string_view own = text.substr(first, last - first);
    std::size_t wordStart = 0;
    bool wordComplex = false;
    // Runs one step past the last character so that a word ending the paragraph is closed like one
    // followed by a blank.
    for (std::size_t i = 0; i <= own.size(); ++i) {
        if (i == own.size() || isBreakingBlank(own[i])) {
            if (wordComplex)
                std::fill(complex.begin() + static_cast<std::ptrdiff_t>(wordStart),
                          complex.begin() + static_cast<std::ptrdiff_t>(i), true);
            // A blank is judged by its own level alone, so a complex left-to-right word does not
            // pull the blank after it along.
            if (i < own.size())
                complex[i] = (levels[i] & 1) != 0;
            wordStart = i + 1;
            wordComplex = false;
            continue;
        }
        wordComplex = wordComplex || !isSimple(own[i]) || (levels[i] & 1) != 0;
    }
}

Paragraph::Properties Paragraph::propertiesAt(std::size_t i) const
{
    const std::size_t at = i - first;
    // The script stays 0 for simple characters, so that a change of script among them does not
    // split a run.
    Properties properties{faces[at], 0, static_cast<bool>(complex[at]), levels[at]};
    if (properties.complex)
        properties.script = scripts[at];
    return properties;
}

// The stretch is both what is shaped and its context, so positions are passed relative to from and
// clusters shifted back. With from at 10, a run [14, 18) starts at 4 in the context, and a glyph
// of cluster 5 there belongs to character 15.
std::vector<TextRun> Paragraph::shape(std::size_t from, std::size_t to) const
{
    std::vector<TextRun> runs;
    const std::u32string_view context = text.substr(from, to - from);
    std::size_t start = from;
    while (start < to) {
        const Properties properties = propertiesAt(start);
        std::size_t end = start + 1;
        while (end < to && propertiesAt(end) == properties)
            ++end;
        TextRun run{start, end, properties.level, {}};
        shapeRun(run, *properties.face, properties.script, properties.complex, context, start - from, end - start,
                 from);
        runs.push_back(std::move(run));
        start = end;
    }
    return runs;
}

// The run's range is empty, so clustersOf would skip it. The complex shaper is used only when the
// base direction is right to left.
TextRun Paragraph::shapeAlone(char32_t c) const
{
    const std::u32string alone(1, c);
    EngineFace& face = font.faceFor(c, nullptr, false);
    TextRun run{0, 0, base, {}};
    shapeRun(run, face, 0, shaper != nullptr && base != 0, alone, 0, 1, 0);
    for (ShapedGlyph& glyph : run.glyphs)
        glyph.cluster = PlacedGlyph::noCluster;
    return run;
}

void Paragraph::shapeRun(TextRun& run, EngineFace& face, std::uint32_t script, bool complexRun,
                         std::u32string_view context, std::size_t start, std::size_t length,
                         std::size_t clusterBase) const
{
    // When no shaping font can be had, even a complex run falls through to the plain path below.
    void* shapingFont = complexRun && shaper ? face.foreignFont(shaper->createFont, shaper->destroyFont) : nullptr;
    if (shapingFont) {
        const auto* codes = reinterpret_cast<const std::uint32_t*>(context.data());
        std::vector<MxShapedGlyph> shaped(2 * length + 8);
        // The shaper returns the full glyph count even when it exceeds the room given, so the
        // array grows to that count and the run is shaped again. Ten characters start with 28
        // slots; a count of 30 causes a second round with 30.
        for (;;) {
            const std::uint32_t count = shaper->shape(
                shapingFont, codes, static_cast<std::uint32_t>(context.size()), static_cast<std::uint32_t>(start),
                static_cast<std::uint32_t>(length), run.level & 1, script, shaped.data(),
                static_cast<std::uint32_t>(shaped.size()));
            if (count <= shaped.size()) {
                shaped.resize(count);
                break;
            }
            shaped.resize(count);
        }
        // A face of bitmaps alone is drawn scaled from its strike: its glyphs
        // advance by their scaled bitmaps, which the shaper does not know of.
        const bool strike = face.strikeScale() != 1.0;
        for (const MxShapedGlyph& glyph : shaped) {
            const auto cluster = static_cast<std::uint32_t>(clusterBase + glyph.cluster);
            if (strike)
                run.glyphs.push_back(ShapedGlyph{&face, glyph.glyph, cluster, face.advance(glyph.glyph), 0, 0});
            else
                run.glyphs.push_back(
                    ShapedGlyph{&face, glyph.glyph, cluster, glyph.xAdvance, glyph.xOffset, glyph.yOffset});
        }
        return;
    }
    // One glyph per character, as Xft has always drawn simple text.
    for (std::size_t i = start; i < start + length; ++i) {
        const std::uint32_t glyph = face.glyphFor(context[i]);
        run.glyphs.push_back(
            ShapedGlyph{&face, glyph, static_cast<std::uint32_t>(clusterBase + i), face.advance(glyph), 0, 0});
    }
    // The loop above goes in logical order, while a run's glyphs must be in visual order; the
    // complex shaper's already are.
    if (run.level & 1)
        std::ranges::reverse(run.glyphs);
}

}  // namespace platform::text
