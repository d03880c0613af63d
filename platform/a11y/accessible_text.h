// The message as an assistive technology reads it: characters addressed by
// offset, and the pieces (character, word, sentence, line, paragraph) a
// screen reader asks for around an offset.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::a11y {

// How a text is cut into pieces. The boundary forms follow AT-SPI's: a piece
// runs from the start of one unit to the start of the next (wordStart,
// lineStart, ...) or from the end of the previous unit to the end of this one
// (wordEnd, lineEnd, ...). Lines are the lines as drawn; paragraphs the
// message's own lines (between line feeds).
enum class TextBoundary : unsigned {
    character = 0,
    wordStart = 1,
    wordEnd = 2,
    sentenceStart = 3,
    sentenceEnd = 4,
    lineStart = 5,
    lineEnd = 6,
    paragraphStart = 7,  // not one of AT-SPI's boundaries: its paragraph granularity only
};

// The newer granularities of GetStringAtOffset, as the boundaries they mean.
enum class TextGranularity : unsigned { character = 0, word = 1, sentence = 2, line = 3, paragraph = 4 };
TextBoundary boundaryOf(TextGranularity granularity);

struct TextPiece {
    std::u32string text;
    int start = 0;
    int end = 0;  // one past the last character
};

class AccessibleText {
public:
    // lineStarts: where each drawn line starts (the display's layout); none:
    // the message's own lines.
    explicit AccessibleText(std::u32string_view characters, std::vector<std::size_t> lineStarts = {})
        : text(characters), drawnLineStarts(std::move(lineStarts))
    {
    }

    int length() const { return static_cast<int>(text.size()); }
    // Characters from start to end (end -1: to the end), clamped to the text.
    std::u32string range(int start, int end) const;
    // The piece that holds offset; the one before it; the one after it.
    TextPiece pieceAt(int offset, TextBoundary boundary) const;
    TextPiece pieceBefore(int offset, TextBoundary boundary) const;
    TextPiece pieceAfter(int offset, TextBoundary boundary) const;

private:
    // Where the pieces of this boundary begin, in order, from 0 to length().
    std::vector<int> marks(TextBoundary boundary) const;
    // The index in marks of the piece that holds offset.
    static std::size_t pieceIndex(const std::vector<int>& marks, int offset);
    TextPiece between(int start, int end) const;

    std::u32string text;
    std::vector<std::size_t> drawnLineStarts;
};

}  // namespace platform::a11y
