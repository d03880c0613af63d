// Pieces of the message around an offset, as screen readers ask for them.
#include "platform/a11y/accessible_text.h"

#include <algorithm>

namespace platform::a11y {
namespace {

// Finds the piece of a text at, before or after an offset. The three lookups clamp the offset and
// answer the character case by arithmetic; for other boundaries marks() lists the cut positions,
// pieceIndex() picks the piece around the offset and between() copies it out. Nothing is cached,
// so each such lookup scans the whole text again. An empty text gives an empty piece at 0.
bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x00A0 || c == 0x3000;
}

// Letters and digits of any script make words; blanks and ASCII punctuation
// separate them.
bool isWordCharacter(char32_t c)
{
    if (isSpace(c))
        return false;
    // The apostrophe counts as part of a word, so "don't" stays whole.
    if (c < 0x80)
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_'
               || c == U'\'';
    return true;
}

bool endsSentence(char32_t c)
{
    return c == U'.' || c == U'!' || c == U'?' || c == 0x3002 || c == 0x2026;
}

}  // namespace

TextBoundary boundaryOf(TextGranularity granularity)
{
    switch (granularity) {
    case TextGranularity::character: return TextBoundary::character;
    case TextGranularity::word: return TextBoundary::wordStart;
    case TextGranularity::sentence: return TextBoundary::sentenceStart;
    case TextGranularity::line: return TextBoundary::lineStart;
    case TextGranularity::paragraph: return TextBoundary::paragraphStart;
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return TextBoundary::character;
}

std::u32string AccessibleText::range(int start, int end) const
{
    const int size = length();
    // A negative end and one past the text both mean the end: with 5 characters, range(3, -1)
    // gives the last two. Start is clamped too, so substr never gets a position beyond the text.
    if (end < 0 || end > size)
        end = size;
    start = std::clamp(start, 0, size);
    if (start >= end)
        return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// The marks rise strictly. A non-empty text has at least 0 and its length; an empty one has only
// 0, which the callers take as no piece. For "Hi you", wordStart gives 0, 3, 6 and wordEnd gives
// 0, 2, 6.
std::vector<int> AccessibleText::marks(TextBoundary boundary) const
{
    const int size = length();
    std::vector<int> found{0};
    auto at = [this](int i) { return text[static_cast<std::size_t>(i)]; };
    // The binary search needs drawnLineStarts in rising order.
    auto drawnLineStartsAt = [this](int i) {
        return std::ranges::binary_search(drawnLineStarts, static_cast<std::size_t>(i));
    };
    const bool drawn = !drawnLineStarts.empty();
    for (int i = 1; i < size; ++i) {
        const char32_t before = at(i - 1);
        const char32_t here = at(i);
        bool mark = false;
        switch (boundary) {
        case TextBoundary::character: mark = true; break;
        case TextBoundary::lineStart: mark = drawn ? drawnLineStartsAt(i) : before == U'\n'; break;
        // A line ends before its line feed, or where the next drawn line starts.
        case TextBoundary::lineEnd:
            // With "ab\ncd" drawn from 0 and 3, the cut falls at 2, before the line feed, and 3 is
            // passed over because a line feed precedes it. A line wrapped without a line feed is
            // cut where the next one starts.
            mark = drawn ? (here == U'\n' && drawnLineStartsAt(i + 1)) || (before != U'\n' && drawnLineStartsAt(i))
                         : here == U'\n';
            break;
        case TextBoundary::paragraphStart: mark = before == U'\n'; break;
        case TextBoundary::wordStart: mark = isWordCharacter(here) && !isWordCharacter(before); break;
        case TextBoundary::wordEnd: mark = !isWordCharacter(here) && isWordCharacter(before); break;
        case TextBoundary::sentenceStart:
            // The first character after a sentence's end and the blanks behind it.
            mark = !isSpace(here) && isSpace(before)
                   && [&] {
                          // Walks back over the blanks but stops at a line feed, which starts a
                          // sentence by itself. In "Hi. You" the walk back from the Y at 4 reaches
                          // the full stop at 2, so 4 is marked.
                          int j = i - 1;
                          while (j > 0 && isSpace(at(j)) && at(j) != U'\n')
                              --j;
                          return at(j) == U'\n' || endsSentence(at(j));
                      }();
            break;
        // Only the last of a run of marks cuts: "No... Yes" is cut at 5.
        case TextBoundary::sentenceEnd: mark = endsSentence(before) && !endsSentence(here); break;
        }
        if (mark)
            found.push_back(i);
    }
    if (size > 0)
        found.push_back(size);
    return found;
}

std::size_t AccessibleText::pieceIndex(const std::vector<int>& marks, int offset)
{
    // The last mark at or before offset, but never the final one (the end).
    auto after = std::upper_bound(marks.begin(), marks.end(), offset);
    std::size_t index = static_cast<std::size_t>(after - marks.begin());
    index = index > 0 ? index - 1 : 0;
    // The final mark only closes the last piece. With marks 0, 3, 6, offset 3 gives index 1;
    // offset 6 first gives 2 and is pulled back to 1.
    if (marks.size() >= 2 && index > marks.size() - 2)
        index = marks.size() - 2;
    return index;
}

TextPiece AccessibleText::between(int start, int end) const
{
    return TextPiece{range(start, end), start, end};
}

TextPiece AccessibleText::pieceAt(int offset, TextBoundary boundary) const
{
    const int size = length();
    offset = std::clamp(offset, 0, size);
    // At the very end this gives an empty piece, while the other boundaries give the last piece
    // there.
    if (boundary == TextBoundary::character)
        return offset < size ? between(offset, offset + 1) : between(size, size);
    const std::vector<int> found = marks(boundary);
    if (found.size() < 2)
        return between(0, 0);
    const std::size_t index = pieceIndex(found, offset);
    return between(found[index], found[index + 1]);
}

TextPiece AccessibleText::pieceBefore(int offset, TextBoundary boundary) const
{
    const int size = length();
    offset = std::clamp(offset, 0, size);
    if (boundary == TextBoundary::character)
        return offset > 0 ? between(offset - 1, offset) : between(0, 0);
    const std::vector<int> found = marks(boundary);
    if (found.size() < 2)
        return between(0, 0);
    const std::size_t index = pieceIndex(found, offset);
    return index > 0 ? between(found[index - 1], found[index]) : between(0, 0);
}

TextPiece AccessibleText::pieceAfter(int offset, TextBoundary boundary) const
{
    const int size = length();
    offset = std::clamp(offset, 0, size);
    if (boundary == TextBoundary::character)
        return offset + 1 < size ? between(offset + 1, offset + 2) : between(size, size);
    const std::vector<int> found = marks(boundary);
    if (found.size() < 2)
        return between(size, size);
    const std::size_t index = pieceIndex(found, offset);
    // An offset in the last piece has no mark at index + 2, so the answer is an empty piece at the
    // end.
    return index + 2 < found.size() ? between(found[index + 1], found[index + 2]) : between(size, size);
}

}  // namespace platform::a11y
