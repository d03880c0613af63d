// argv rebuilt into the argument text the program reads: one line, as the
// same command would have been typed on the program's original platform.
//
// A POSIX shell has already taken the quotes away and handled "|", "<" and
// ">", so each argument becomes one piece, and the pieces are joined by
// single blanks, options first (in their own order), then the rest (in
// theirs):
//   an option (option_names.h, any case):
//   exactly the name of one without a
//   value, or beginning with the name
//   of one with a value                 -> an option piece: the blanks right
//                                          after the name left out, then a
//                                          text value enclosed in double
//                                          quotes unless it begins with one,
//                                          the others as typed
//   exactly "/?"                        -> itself (it asks for the usage popup)
//   beginning with a double quote       -> itself, in the original line
//                                          syntax: "|", "<" and ">" end the
//                                          line there
//   anything else, "" included          -> a text piece, enclosed in double
//                                          quotes
// The first argument that is exactly "--" ends the options, as with GNU
// tools: it is left out, and every argument after it is a text piece, even
// one that begins with an option name or a double quote.
// Inside a quoted value or text a double quote is shown as "”" (U+201D), so
// that it cannot end the text early.
//
// The parser reads one line of 255 bytes that begins with a blank, so the
// pieces get 254 bytes (runs of blanks counting as one). Pieces beyond that
// are cut: a text piece at a character boundary and closed with its quote,
// an option piece that does not fit whole is left out whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::size_t argumentLineRoom = 254;
inline constexpr std::string_view endOfOptions = "--";

// A part of the argument text, as byte positions [begin, end).
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// What did not fit into the line. argument 0: everything fitted.
struct LineCut {
    int argument = 0;            // argv index of the first argument not kept whole
    std::size_t keptBytes = 0;   // how much of its own bytes the line still holds
    std::size_t totalBytes = 0;  // its own length
    int leftOut = 0;             // further arguments that the line holds nothing of
};

struct RebuiltArguments {
    std::string text;
    std::vector<TextSpan> lineSyntax;  // pieces written in the original line syntax
    LineCut cut;
};

RebuiltArguments rebuildArguments(int argc, const char* const* argv);

}  // namespace platform
