// The terminal's input bytes to display events: one read at a time.
#include "platform/tty/keys.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using platform::tty::KeyDecoder;
using platform::tty::TerminalInput;

// An event written short: "tab", "alt+char:U+110", "press 4,2", ... A key
// that carries a virtual key is named by it; flags beyond the one that says
// so are written in front (alt+, shift+).
std::string describe(const TerminalInput& input)
{
    // Kinds other than key and pointerPress read as "release". Column 4 and row 2 of a press give
    // "press 4,2".
    if (input.kind != TerminalInput::Kind::key)
        return std::string(input.kind == TerminalInput::Kind::pointerPress ? "press " : "release ") +
               std::to_string(input.column) + "," + std::to_string(input.row);
    const platform::DisplayEvent& key = input.key;
    std::string text = (key.keyFlags & KC_ALT) ? "alt+" : "";
    if (key.keyFlags & KC_SHIFT)
        text += "shift+";
    // A key without KC_VIRTUALKEY is named by its character. The number after "U+" is decimal, so
    // U+00FC reads "char:U+252".
    if (!(key.keyFlags & KC_VIRTUALKEY))
        return text + "char:U+" + std::to_string(static_cast<unsigned long>(key.character));
    switch (key.virtualKey) {
    case VK_TAB: return text + "tab";
    case VK_BACKTAB: return text + "backtab";
    case VK_LEFT: return text + "left";
    case VK_RIGHT: return text + "right";
    case VK_UP: return text + "up";
    case VK_DOWN: return text + "down";
    case VK_NEWLINE: return text + "enter";
    case VK_ENTER: return text + "keypad-enter";
    // A space has to carry both the virtual key and its character; one without the character gets
    // a text of its own, which no expected "space" can match.
    case VK_SPACE: return text + (key.character == U' ' ? "space" : "space without its character");
    case VK_ESC: return text + "esc";
    default: return text + "vk:" + std::to_string(key.virtualKey);
    }
}

// Order and count are kept, so comparing the lists also catches a surplus, missing or misplaced
// event.
std::vector<std::string> described(const std::vector<TerminalInput>& inputs)
{
    std::vector<std::string> texts;
    for (const TerminalInput& input : inputs)
        texts.push_back(describe(input));
    return texts;
}

// Has to spell a character exactly as describe() does, decimal number included: character(U'n',
// true) gives "alt+char:U+110".
std::string character(char32_t c, bool alt = false)
{
    return std::string(alt ? "alt+" : "") + "char:U+" + std::to_string(static_cast<unsigned long>(c));
}

struct ReadCase {
    const char* name;
    std::string bytes;  // one read
    std::vector<std::string> events;
};

class TtyKeyReads : public testing::TestWithParam<ReadCase> {
protected:
    // Some cases hold multibyte characters, such as \xc3\xbc for U+00FC, so they run under a UTF-8
    // LC_CTYPE. The setting holds for the whole process.
    void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

TEST_P(TtyKeyReads, DecodeToTheseEvents)
{
    // The decoder keeps unfinished bytes between calls, so each case starts with a fresh one.
    KeyDecoder decoder;
    EXPECT_EQ(described(decoder.decode(GetParam().bytes)), GetParam().events);
    // A complete read leaves nothing held back. This matters most for "\x1b", which also begins
    // every sequence: alone in its read it is the Esc key at once.
    EXPECT_FALSE(decoder.waitingForRest());
}

// Mouse positions arrive counted from 1 and leave counted from 0: "5;3" becomes 4,2. The older
// form adds 32 to each number, so \x25 is 37, then 5, then column 4. There the button byte tells
// press (blank, 0) from release (#, 3), while the SGR form ends in M or m. The literal "\xff\xfe"
// "a" is split because the hex escape would otherwise take in the a.
INSTANTIATE_TEST_SUITE_P(Keys, TtyKeyReads, testing::Values(
    ReadCase{"plainKeys", "\t\r\n ", {"tab", "enter", "enter", "space"}},
    ReadCase{"ctrlCCancels", "\x03", {"esc"}},
    ReadCase{"loneEscape", "\x1b", {"esc"}},
    ReadCase{"twoEscapes", "\x1b\x1b", {"esc", "esc"}},
    ReadCase{"manyEscapes", std::string(200, '\x1b'), std::vector<std::string>(200, "esc")},
    ReadCase{"normalCursorKeys", "\x1b[A\x1b[B\x1b[C\x1b[D", {"up", "down", "right", "left"}},
    ReadCase{"keypadCursorKeys", "\x1bOA\x1bOB\x1bOC\x1bOD", {"up", "down", "right", "left"}},
    ReadCase{"modifiedCursorKey", "\x1b[1;5C\x1b[1;2D", {"right", "left"}},
    ReadCase{"shiftTab", "\x1b[Z", {"shift+backtab"}},
    ReadCase{"keypadEnter", "\x1bOM", {"keypad-enter"}},
    // Home and End in every spelling, function and editing keys: read whole,
    // and none of their bytes becomes a key.
    ReadCase{"homeAndEnd", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {}},
    ReadCase{"functionKeys", "\x1bOP\x1b[15~\x1b[2~\x1b[3~\x1b[5;3~\x1b[I\x1b[O", {}},
    ReadCase{"arrowThenLetter", "\x1b[Cn", {"right", character(U'n')}},
    ReadCase{"altLetter", "\x1bn", {character(U'n', true)}},
    ReadCase{"altEnter", "\x1b\r", {"alt+enter"}},
    ReadCase{"escapeBeforeNothingUseful", "\x1b\x7fy", {"esc", character(U'y')}},
    ReadCase{"utf8Characters", "\xc3\xbc\xe6\x97\xa5", {character(U'\u00fc'), character(U'\u65e5')}},
    ReadCase{"altUtf8", "\x1b\xc3\xbc", {character(U'\u00fc', true)}},
    ReadCase{"controlsMeanNothing", "\x1a\x7f\x08\xc2\x9b", {}},
    ReadCase{"invalidBytesMeanNothing", "\xff\xfe" "a", {character(U'a')}},
    ReadCase{"brokenSequenceRereadsItsBreaker", "\x1b[1\x1b", {"esc"}},
    ReadCase{"sgrMouse", "\x1b[<0;5;3M\x1b[<0;5;3m", {"press 4,2", "release 4,2"}},
    ReadCase{"sgrMouseWithModifier", "\x1b[<4;1;1M", {"press 0,0"}},
    ReadCase{"sgrOtherButtonsAndWheel", "\x1b[<2;5;3M\x1b[<64;5;3M\x1b[<32;5;3M", {}},
    ReadCase{"x10Mouse", "\x1b[M \x25\x23\x1b[M#\x25\x23", {"press 4,2", "release 4,2"}},
    ReadCase{"x10Wheel", "\x1b[M`!!", {}}),
    testsupport::caseName);

TEST(TtyKeyDecoder, ASequenceSplitAcrossReadsWaitsForItsRest)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    KeyDecoder decoder;
    // The y is delivered at once; just the unfinished sequence behind it is held.
    EXPECT_EQ(described(decoder.decode("y\x1b[")), std::vector<std::string>{character(U'y')});
    EXPECT_TRUE(decoder.waitingForRest());
    // Parameters lengthen the sequence without ending it. The C of the next read does, and it
    // counts as the end of the arrow key, not as a letter.
    EXPECT_EQ(described(decoder.decode("1;5")), std::vector<std::string>{});
    EXPECT_EQ(described(decoder.decode("C")), std::vector<std::string>{"right"});
    EXPECT_FALSE(decoder.waitingForRest());

    // Escape followed by O waits for more, unlike an escape that is alone in its read.
    EXPECT_EQ(described(decoder.decode("\x1bO")), std::vector<std::string>{});
    EXPECT_EQ(described(decoder.decode("C")), std::vector<std::string>{"right"});
    // Two of the three bytes of U+65E5 give no event yet; the third completes the character.
    EXPECT_EQ(described(decoder.decode("\xe6\x97")), std::vector<std::string>{});
    EXPECT_EQ(described(decoder.decode("\xa5")), std::vector<std::string>{character(U'\u65e5')});
}

TEST(TtyKeyDecoder, ARestThatNeverComesIsEscForASequenceAndNothingForACharacter)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    KeyDecoder decoder;
    decoder.decode("\x1bO");
    // The two held bytes become one Esc, and the O is not delivered as a letter.
    EXPECT_EQ(described(decoder.giveUpRest()), std::vector<std::string>{"esc"});
    EXPECT_FALSE(decoder.waitingForRest());
    decoder.decode("\xe6\x97");
    EXPECT_EQ(described(decoder.giveUpRest()), std::vector<std::string>{});
    // Neither leaves anything behind for the next read.
    EXPECT_EQ(described(decoder.decode("C")), std::vector<std::string>{character(U'C')});
}

TEST(TtyKeyDecoder, ASequenceWithoutEndIsNotKeptForever)
{
    KeyDecoder decoder;
    decoder.decode("\x1b[");
    // Parameter bytes never end a sequence, so these 8000 would be held for good if the decoder
    // set no bound. The test leaves open where the bound lies and which events come out.
    for (int i = 0; i < 1000; ++i)
        decoder.decode("1;1;1;1;");
    EXPECT_FALSE(decoder.waitingForRest());
}

}  // namespace
