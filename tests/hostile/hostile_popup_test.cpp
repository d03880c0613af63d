// Hostile command lines run as whole popups in-process, from argv through the
// start-up's cut, the parser, the set-up and the window layer to the scripted
// display: every byte value in every text, and font texts that try to pass
// more than a size and a face. The popup must end as asked and the display
// must see the bytes unchanged and only sane font requests.
#include "app/exit_status.h"
#include "app/start_up.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "tests/dialog/popup_fixture.h"
#include "tests/support/argv_settings.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace {

class HostilePopup : public popuptest::PopupFixture {
protected:
    // The popup for these arguments (after the program name), as the program
    // runs it: argv rebuilt into the argument text, cut, then the dialog.
    ULONG runPopup(const std::vector<std::string>& arguments)
    {
        testsupport::startWithArguments(arguments);
        return PopupFixture::runPopup();
    }

    // The last text the display was given for the window with this id.
    std::string lastTextOf(ULONG id) const
    {
        std::string text;
        for (const auto& state : display.updates)
            if (state.id == id && state.kind != platform::WindowKind::frame) text = state.text;
        return text;
    }
    std::string lastTitle() const
    {
        std::string text;
        for (const auto& state : display.updates)
            if (state.kind == platform::WindowKind::frame) text = state.text;
        return text;
    }
};

// The bytes 1 to 255 that can stand inside one quoted text: not the blank
// (it splits words, and runs of blanks become one), not the double quote (it
// ends the text), not "|", "<" or ">" (the line ends there).
std::string textBytes()
{
    std::string bytes;
    for (int b = 1; b <= 255; ++b)
        if (b != ' ' && b != '"' && b != '|' && b != '<' && b != '>') bytes += static_cast<char>(b);
    return bytes;
}

// Each field in its turn gets each slice of the bytes, so that every byte
// value reaches the message, the title and all three buttons. Slices are
// small enough that five of them fit in the 255 characters of the line, and
// none begins with "/" (an argument that does is not quoted).
constexpr std::size_t sliceLength = 42;
constexpr std::size_t fieldCount = 5;

TEST_F(HostilePopup, EveryByteValueReachesTheDisplayUnchangedInEveryText)
{
    const std::string bytes = textBytes();
    const std::size_t slices = (bytes.size() + sliceLength - 1) / sliceLength;
    for (std::size_t round = 0; round < slices; ++round) {
        std::string field[fieldCount];
        for (std::size_t f = 0; f < fieldCount; ++f) {
            field[f] = bytes.substr((round + f) % slices * sliceLength, sliceLength);
            ASSERT_NE(field[f][0], '/');
        }
        SCOPED_TRACE("round " + std::to_string(round));

        display.updates.clear();
        display.pressKey(VK_ESC);
        const ULONG result = runPopup({field[0], field[1], "/B1:" + field[2], "/B2:" + field[3],
                                       "/B3:" + field[4], "/T:600"});
        EXPECT_EQ(result, ULONG(DID_CANCEL));

        std::string message = field[0];
        for (char& c : message)
            if (c == '~') c = '\n';
        EXPECT_EQ(lastTextOf(ID_MESSAGE), message);
        EXPECT_EQ(lastTitle(), field[1]);
        EXPECT_EQ(lastTextOf(ID_BUTTON1), field[2]);
        EXPECT_EQ(lastTextOf(ID_BUTTON2), field[3]);
        EXPECT_EQ(lastTextOf(ID_BUTTON3), field[4]);
        EXPECT_EQ(display.windows.size(), 0u) << "windows left after the popup";
    }
}

TEST_F(HostilePopup, EveryByteValueAsAButtonsMnemonicPressesOnlyThatButton)
{
    // Keys the user can type are printable; each one is the mnemonic of
    // button 3, and the other two carry no mark.
    for (int b = 0x21; b <= 0x7E; ++b) {
        if (b == '"' || b == '|' || b == '<' || b == '>' || b == '~') continue;
        const std::string mark = std::string("~") + static_cast<char>(b);
        SCOPED_TRACE("mnemonic " + mark);
        // A key that pressed nothing leaves the script dry: the display is then lost (cancel).
        display.typeCharacter(static_cast<char32_t>(b));
        EXPECT_EQ(runPopup({"Message", "/B1:Plain", "/B2:Other", "/B3:" + mark + "x"}), ULONG(ID_BUTTON3));
    }
}

struct FontCase {
    const char* name;
    std::string argument;  // as typed after the message
    bool reachesDisplay;   // a request is made of the display at all
    ULONG points;
    std::string face;
};

class HostileFont : public HostilePopup, public testing::WithParamInterface<FontCase> {};

const FontCase fontCases[] = {
    {"points beyond 32 bits", "/F:99999999999.X", false, 0, ""},
    {"points and nothing else", "/F:12.", false, 0, ""},
    {"only a dot", "/F:.", false, 0, ""},
    {"250 dots", "/F:" + std::string(250, '.'), false, 0, ""},
    {"zero points", "/F:0.Sans", false, 0, ""},
    {"a fontconfig file property", "/F:12.:file=/etc/passwd", true, 12, ":file=/etc/passwd"},
    {"a fontconfig pixel size", "/F:12.Sans:pixelsize=900", true, 12, "Sans:pixelsize=900"},
    {"a pattern with several properties", "/F:9.Sans-20:weight=200:slant=110", true, 9,
     "Sans-20:weight=200:slant=110"},
    {"an XLFD", "/F:8.-*-fixed-*-*-*-*-900-*-*-*-*-*-*-*", true, 8, "-*-fixed-*-*-*-*-900-*-*-*-*-*-*-*"},
    {"control bytes in the face", "/F:10.Sans\x1b[2J\x07", true, 10, "Sans\x1b[2J\x07"},
    {"a huge but countable size", "/F:4294967295.Sans", false, 0, ""},
};

TEST_P(HostileFont, OnlyASaneSizeAndTheFaceAsOneFieldReachTheDisplay)
{
    const FontCase& font = GetParam();
    display.pressKey(VK_ESC);
    EXPECT_EQ(runPopup({"Message", font.argument}), ULONG(DID_CANCEL));

    // Whatever the text, no display is ever asked for an absurd size.
    for (const auto& request : display.fontRequests) {
        EXPECT_GT(request.points, 0u);
        EXPECT_LE(request.points, 1000u);
    }
    if (!font.reachesDisplay) {
        EXPECT_TRUE(display.fontRequests.empty());
        return;
    }
    ASSERT_EQ(display.fontRequests.size(), 1u);
    EXPECT_EQ(display.fontRequests[0].points, font.points);
    EXPECT_EQ(display.fontRequests[0].face, font.face);  // one field, never split at ':' or '-'
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileFont, testing::ValuesIn(fontCases), testsupport::caseName);

TEST_F(HostilePopup, UsablePopupFromTheLargestArgumentsTheKernelPasses)
{
    // A word longer than a line, a hundred thousand words, and both at once:
    // the popup still shows its message and ends with its time-out.
    const std::vector<std::vector<std::string>> commandLines = {
        {"/T:5", std::string(1 << 20, 'M')},
        [] {
            std::vector<std::string> many{"/T:5", "Message"};
            for (int i = 0; i < 100000; ++i) many.push_back(i % 3 ? "w" : "/B1:x");
            return many;
        }(),
    };
    for (const auto& arguments : commandLines) {
        display.updates.clear();
        EXPECT_EQ(runPopup(arguments), ULONG(RESULT_TIMEOUT));
        EXPECT_FALSE(lastTextOf(ID_MESSAGE).empty());
        EXPECT_LE(lastTextOf(ID_MESSAGE).size(), 255u);
    }
}

}  // namespace
