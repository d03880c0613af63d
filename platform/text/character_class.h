// What the engine needs to know of a character before it has loaded any
// Unicode tables: whether it can be laid out without shaping, and where
// lines may break.
#pragma once

namespace platform::text {

// Needs no shaping and no bidirectional reordering: a left-to-right or
// neutral character that fonts draw as one glyph of its own (Latin, Greek,
// Cyrillic, punctuation, symbols, CJK). Marks, joiners, right-to-left and
// complex scripts, emoji and everything unlisted are not simple.
bool isSimple(char32_t c);

// The blank that goes where a line breaks after it (and at a paragraph's end).
inline bool isBreakingBlank(char32_t c) { return c == U' '; }

// Ideographs and kana: where ICU cannot be loaded, a line may still break
// before and after each of them.
bool isIdeographic(char32_t c);

// Punctuation, blanks and symbols: drawn from the face of the character
// before them where that face has them, so runs of one script stay whole.
bool isNeutral(char32_t c);

inline constexpr char32_t softHyphen = 0x00AD;  // hidden, but a line broken after it ends in a hyphen
inline constexpr char32_t zeroWidthJoiner = 0x200D;
inline constexpr char32_t ellipsis = 0x2026;
inline constexpr char32_t replacementCharacter = 0xFFFD;

}  // namespace platform::text
