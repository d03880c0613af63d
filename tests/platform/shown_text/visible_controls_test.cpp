// No control character of a text may reach a terminal or a renderer raw.
#include "platform/shown_text/text_decoding.h"
#include "platform/shown_text/visible_controls.h"

#include <gtest/gtest.h>

namespace {

using platform::decodeText;
using platform::makeControlsVisible;

// Runs texts through makeControlsVisible and checks that control characters come back as visible
// ones, one for one. isControl is the test's own definition of a control, covering C0, DEL and C1,
// so the sweep over inputs does not lean on the code it checks.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

TEST(MakeControlsVisible, TurnsEscapeSequencesIntoSymbols)
{
    // Clear screen, set window title, OSC 52 clipboard write, via 7-bit and 8-bit introducers.
    const std::u32string text = decodeText("\x1b[2J\x1b]0;owned\x07\x1b]52;c;aGk=\x1b\\\xc2\x9b" "6n");
    // The bytes C2 9B decode to the one character U+009B, which shows as U+FFFD rather than as a
    // symbol.
    const std::u32string visible = makeControlsVisible(text, false);
    EXPECT_EQ(visible, U"\u241b[2J\u241b]0;owned\u2407\u241b]52;c;aGk=\u241b\\\ufffd6n");
}

TEST(MakeControlsVisible, NoControlSurvivesAnyInput)
{
    std::u32string all;
    // Starts at 1; the NUL character has its own check in the last test.
    for (char32_t c = 1; c < 0x100; ++c) all += c;
    for (bool keep : {false, true}) {
        const std::u32string visible = makeControlsVisible(all, keep);
        // Equal sizes let index i name the same character in both strings, so this must hold
        // before the loop reads them side by side.
        ASSERT_EQ(visible.size(), all.size());
        for (std::size_t i = 0; i < visible.size(); ++i) {
            if (keep && all[i] == U'\n')
                EXPECT_EQ(visible[i], U'\n');
            else
                EXPECT_FALSE(isControl(visible[i])) << "U+" << std::hex << unsigned(all[i]);
        }
    }
}

TEST(MakeControlsVisible, LineFeedsKeptOnlyWhenAsked)
{
    EXPECT_EQ(makeControlsVisible(U"a\nb", true), U"a\nb");
    EXPECT_EQ(makeControlsVisible(U"a\nb", false), U"a\u240ab");
    EXPECT_EQ(makeControlsVisible(U"a\rb\tc", true), U"a\u240db\u2409c");
}

TEST(MakeControlsVisible, PrintableTextUnchanged)
{
    const std::u32string text = U"Disk full \u00e9\u2554 \U0001F600 ~ \u00a0";
    EXPECT_EQ(makeControlsVisible(text, false), text);
    EXPECT_EQ(makeControlsVisible(U"\u007f", false), U"\u2421");
    // Built by count, since a literal holding only NUL would convert to an empty string.
    EXPECT_EQ(makeControlsVisible(std::u32string(1, char32_t(0)), false), U"\u2400");
}

}  // namespace
