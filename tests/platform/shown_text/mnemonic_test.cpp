// The "~" mark of a push button's text, and matching a typed key against it.
#include "platform/shown_text/mnemonic.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::mnemonicMatches;
using platform::parseMnemonic;

// Checks two steps of a push button's keyboard access with two tables, each driving its own
// parameterised suite. The first feeds marked texts to parseMnemonic and compares the cleaned
// text, the underlined position and the key; the second feeds mnemonicMatches a mnemonic and a
// typed key. Rows share no state, and each runs as a separate test under its own name.
struct MnemonicCase {
    const char* name;
    std::u32string input;
    std::u32string text;
    // Index into the cleaned text, not into the input: "~~~x" gives 1, because the first two
    // tildes shrink to one literal "~" before the marked x. Rows without a mark pair nullopt with
    // mnemonic 0.
    std::optional<std::size_t> underlined;
    // Keeps the case written in the text, 'O' for "~OK" but 't' for "Re~try"; ignoring case is
    // left to mnemonicMatches.
    char32_t mnemonic;
};

class ParseMnemonic : public testing::TestWithParam<MnemonicCase> {};

TEST_P(ParseMnemonic, TakesOutTheMark)
{
    const auto& c = GetParam();
    const auto result = parseMnemonic(c.input);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.underlined, c.underlined);
    EXPECT_EQ(result.mnemonic, c.mnemonic);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseMnemonic, testing::Values(
    MnemonicCase{"none", U"Cancel", U"Cancel", std::nullopt, 0},
    MnemonicCase{"empty", U"", U"", std::nullopt, 0},
    MnemonicCase{"first", U"~OK", U"OK", 0, U'O'},
    MnemonicCase{"middle", U"Re~try", U"Retry", 2, U't'},
    MnemonicCase{"last", U"Ye~s", U"Yes", 2, U's'},
    MnemonicCase{"trailingTildeDropped", U"Yes~", U"Yes", std::nullopt, 0},
    MnemonicCase{"loneTilde", U"~", U"", std::nullopt, 0},
    MnemonicCase{"doubledTildeIsLiteral", U"a~~b", U"a~b", std::nullopt, 0},
    MnemonicCase{"literalThenMark", U"~~~x", U"~x", 1, U'x'},
    MnemonicCase{"onlyFirstMarkCounts", U"~a~b", U"ab", 0, U'a'},
    MnemonicCase{"markOnBlank", U"~ go", U" go", 0, U' '},
    MnemonicCase{"nonAscii", U"~\u00dcber", U"\u00dcber", 0, U'\u00dc'},
    MnemonicCase{"wideCharacter", U"\u65e5~\u672c", U"\u65e5\u672c", 1, U'\u672c'}), testsupport::caseName);

struct MatchCase {
    char32_t mnemonic;
    char32_t typed;
    bool matches;
};

class MnemonicMatches : public testing::TestWithParam<MatchCase> {};

TEST_P(MnemonicMatches, IgnoresCase)
{
    const auto& c = GetParam();
    EXPECT_EQ(mnemonicMatches(c.mnemonic, c.typed), c.matches)
        << std::hex << "mnemonic U+" << unsigned(c.mnemonic) << " typed U+" << unsigned(c.typed);
}

// Flipping bit 0x20 is not enough to fold case: it would also pair '[' (0x5B) with '{' (0x7B) and
// U+00D7 with U+00F7, and would miss U+00FF with U+0178.
INSTANTIATE_TEST_SUITE_P(Cases, MnemonicMatches, testing::Values(
    MatchCase{U'O', U'O', true},
    MatchCase{U'O', U'o', true},
    MatchCase{U'y', U'Y', true},
    MatchCase{U'O', U'0', false},
    MatchCase{U'a', U'b', false},
    MatchCase{U'@', U'`', false},           // 0x40 and 0x60 are not a case pair
    MatchCase{U'[', U'{', false},
    MatchCase{U'1', U'1', true},
    MatchCase{0, 0, false},                 // no mnemonic matches nothing
    MatchCase{0, U'a', false},
    MatchCase{U'\u00dc', U'\u00fc', true},  // Ü ü
    MatchCase{U'\u00e7', U'\u00c7', true},  // ç Ç
    MatchCase{U'\u00d7', U'\u00f7', false}, // × ÷ are not letters
    MatchCase{U'\u00ff', U'\u0178', true},  // ÿ Ÿ
    MatchCase{U'\u0141', U'\u0142', true},  // Ł ł
    MatchCase{U'\u010c', U'\u010d', true},  // Č č
    MatchCase{U'\u017d', U'\u017e', true},  // Ž ž
    MatchCase{U'\u0130', U'i', true},       // İ i
    MatchCase{U'\u0394', U'\u03b4', true},  // Δ δ
    MatchCase{U'\u0416', U'\u0436', true},  // Ж ж
    MatchCase{U'\u0401', U'\u0451', true},  // Ё ё
    MatchCase{U'\u65e5', U'\u65e5', true}),
    [](const testing::TestParamInfo<MatchCase>& row) {
        // GoogleTest wants unique names of letters, digits and underscores, so the code points are
        // written as decimal numbers: 'O' with 'o' becomes "U79_U111". Repeating a pair in the
        // table would repeat its name.
        return "U" + std::to_string(unsigned(row.param.mnemonic)) + "_U" + std::to_string(unsigned(row.param.typed));
    });

}  // namespace
