// What the set-up leaves when the modal run begins, for the command lines
// that matter, and the order and arguments of its calls.
#include "tests/dialog/popup_fixture.h"

#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "tests/support/case_name.h"

#include <algorithm>
#include <array>
#include <optional>

namespace popuptest {
namespace {

// The buffer starts zeroed and takes 511 characters and the closing NUL, so a longer text comes
// back cut and a window that yields no text gives "".
std::string windowText(HWND hwnd)
{
    char buffer[512] = {};
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
}

// The row test masks WS_VISIBLE off the message's style and compares the rest with these bits plus
// the alignment, so a set-up that drops or adds any other bit fails.
constexpr ULONG messageTemplateStyle = WS_GROUP | DT_WORDBREAK | SS_TEXT;  // WS_VISIBLE aside

// One command line and the state it must leave. Button n has its text at buttonTexts[n - 1]; a
// button with a null text must still exist, only without WS_VISIBLE.
struct SetUpRow {
    const char* name;
    const char* commandLine;
    std::array<const char*, 3> buttonTexts;  // null: hidden
    ULONG focusedButton;                     // 0: no button has the focus
    const char* title;
    const char* message;
    // nullopt demands that WinSetPresParam is not called at all, which is more than calling it
    // with an empty font.
    std::optional<std::string> fontBytes;  // what WinSetPresParam was handed, NUL included
    ULONG alignment;
    // In milliseconds: /T:5 stands here as 5000. nullopt demands that no timer is started.
    std::optional<ULONG> timerInterval;
    bool systemModal;
    std::size_t tones;
};

// The title expected when the command line gives none. A title given as "" is a title and stays
// empty, as the row emptyTitle shows.
const char* const banner = "Merivox/2 V.1.0 (c) 2026 merivox2 developers";

// The focus goes to the lowest shown button: 2 for /B2 with /B3. Without buttons "~OK" appears on
// button 2, unless a time-out is given, when no button shows. Seconds become milliseconds in 32
// bits: 4294967 gives 4294967000, which fits, while 4294968 would give 4294968000, above
// 4294967295, so the largest value is expected. The font strings carry an explicit length because
// a plain literal would end at its NUL: "12.System VIO" is 13 characters, 14 with it.
const SetUpRow setUpRows[] = {
    {"allThree", R"("Msg" "Title" /B1:"~One" /B2:"~Two" /B3:"~Three")", {"~One", "~Two", "~Three"}, 1,
     "Title", "Msg", std::nullopt, DT_LEFT, std::nullopt, false, 0},
    {"twoAndThree", R"("Msg" /B2:"Two" /B3:"Three")", {nullptr, "Two", "Three"}, 2, banner, "Msg",
     std::nullopt, DT_LEFT, std::nullopt, false, 0},
    {"threeOnly", R"("Msg" /B3:"Three")", {nullptr, nullptr, "Three"}, 3, banner, "Msg", std::nullopt,
     DT_LEFT, std::nullopt, false, 0},
    {"oneAndThree", R"("Msg" /B1:"One" /B3:"Three")", {"One", nullptr, "Three"}, 1, banner, "Msg",
     std::nullopt, DT_LEFT, std::nullopt, false, 0},
    {"noButtonWithTimeOut", R"("Msg" /T:5)", {nullptr, nullptr, nullptr}, 0, banner, "Msg", std::nullopt,
     DT_LEFT, 5000, false, 0},
    {"loneOk", R"("Msg")", {nullptr, "~OK", nullptr}, 2, banner, "Msg", std::nullopt, DT_LEFT, std::nullopt,
     false, 0},
    {"emptyTitle", R"("Msg" "")", {nullptr, "~OK", nullptr}, 2, "", "Msg", std::nullopt, DT_LEFT,
     std::nullopt, false, 0},
    {"twoLines", R"("Line one~Line two")", {nullptr, "~OK", nullptr}, 2, banner, "Line one\nLine two",
     std::nullopt, DT_LEFT, std::nullopt, false, 0},
    {"font", R"("Msg" /F:"12.System VIO")", {nullptr, "~OK", nullptr}, 2, banner, "Msg",
     std::string("12.System VIO\0", 14), DT_LEFT, std::nullopt, false, 0},
    {"fontUnchecked", R"("Msg" /F:"Bogus")", {nullptr, "~OK", nullptr}, 2, banner, "Msg",
     std::string("Bogus\0", 6), DT_LEFT, std::nullopt, false, 0},
    {"centred", R"("Msg" /A:C)", {nullptr, "~OK", nullptr}, 2, banner, "Msg", std::nullopt, DT_CENTER,
     std::nullopt, false, 0},
    {"right", R"("Msg" /A:R)", {nullptr, "~OK", nullptr}, 2, banner, "Msg", std::nullopt, DT_RIGHT,
     std::nullopt, false, 0},
    {"timeOut1", R"("Msg" /B1:"A" /T:1)", {"A", nullptr, nullptr}, 1, banner, "Msg", std::nullopt, DT_LEFT,
     1000, false, 0},
    {"timeOut60", R"("Msg" /B1:"A" /T:60)", {"A", nullptr, nullptr}, 1, banner, "Msg", std::nullopt, DT_LEFT,
     60000, false, 0},
    {"longestExactTimeOut", R"("Msg" /B1:"A" /T:4294967)", {"A", nullptr, nullptr}, 1, banner, "Msg",
     std::nullopt, DT_LEFT, 4294967000u, false, 0},
    {"timeOutBeyond32Bits", R"("Msg" /B1:"A" /T:4294968)", {"A", nullptr, nullptr}, 1, banner, "Msg",
     std::nullopt, DT_LEFT, 0xFFFFFFFFu, false, 0},
    {"largestTimeOut", R"("Msg" /B1:"A" /T:4294967295)", {"A", nullptr, nullptr}, 1, banner, "Msg",
     std::nullopt, DT_LEFT, 0xFFFFFFFFu, false, 0},
    {"systemModal", R"("Msg" /SM)", {nullptr, "~OK", nullptr}, 2, banner, "Msg", std::nullopt, DT_LEFT,
     std::nullopt, true, 0},
    {"bell", R"("Msg" /BELL)", {nullptr, "~OK", nullptr}, 2, banner, "Msg", std::nullopt, DT_LEFT,
     std::nullopt, false, 2},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SetUpRow; a failure then prints the row's name instead of its raw bytes.
void PrintTo(const SetUpRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface and not TestWithParam, because PopupFixture already brings testing::Test as a
// base, and a second one would make the class ambiguous.
class PopupSetUp : public PopupFixture, public testing::WithParamInterface<SetUpRow> {};

// Loads the popup for one row, then compares three sources: the windows as queried, the logged
// calls and the simulated display. The command line has to be in place before loadPopup, which
// runs the set-up.
TEST_P(PopupSetUp, LeavesThePopupAsTheSettingsAsk)
{
    const SetUpRow& row = GetParam();
    commandLine(row.commandLine);
    PopupDialog* dialog = loadPopup();
    const HWND frame = display.frame()->handle;

    EXPECT_EQ(windowText(frame), row.title);
    for (ULONG n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const HWND button = WinWindowFromID(frame, pushButtonId(n));
        const bool shown = row.buttonTexts[n - 1] != nullptr;
        EXPECT_EQ((WinQueryWindowULong(button, QWL_STYLE) & WS_VISIBLE) != 0, shown);
        if (shown) {
            EXPECT_EQ(windowText(button), row.buttonTexts[n - 1]);
        }
        // The default stays with button 1, shown or not; nothing moves or resizes.
        EXPECT_EQ((WinQueryWindowULong(button, QWL_STYLE) & BS_DEFAULT) != 0, n == 1);
        // display.created lists the windows in the order of their creation with the frame at index
        // 0, so button n is entry n and its rect there is the place the template gave it.
        EXPECT_EQ(display.window(button)->rect.x, display.created[n].rect.x);
    }
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP),
              row.focusedButton ? WinWindowFromID(frame, pushButtonId(row.focusedButton)) : NULLHANDLE);

    const HWND message = WinWindowFromID(frame, ID_MESSAGE);
    EXPECT_EQ(windowText(message), row.message);
    // Exact equality also catches two alignments set at once, for example DT_CENTER left in beside
    // DT_RIGHT.
    EXPECT_EQ(WinQueryWindowULong(message, QWL_STYLE) & ~WS_VISIBLE, messageTemplateStyle | row.alignment);

    const auto fonts = calllog::named({"WinSetPresParam"});
    if (row.fontBytes) {
        // The count is asserted, not merely expected: fonts[0] below exists only if the call was
        // logged. The timer check further down relies on the same order.
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].args, (std::vector<std::uint64_t>{message, PP_FONTNAMESIZE, row.fontBytes->size()}));
        EXPECT_EQ(fonts[0].text, *row.fontBytes);
    } else {
        EXPECT_TRUE(fonts.empty());
    }

    const auto timers = calllog::named({"WinStartTimer"});
    if (row.timerInterval) {
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0].args, (std::vector<std::uint64_t>{anchorBlock, frame, TIMER_POPUP, *row.timerInterval}));
    } else {
        EXPECT_TRUE(timers.empty());
    }

    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), row.systemModal ? frame : NULLHANDLE);

    // Asserted before tones[1] is read. The rows use 0 or 2 tones, and pitch, length and distance
    // are checked only for 2.
    ASSERT_EQ(display.tones.size(), row.tones);
    if (row.tones == 2) {
        for (const auto& tone : display.tones) {
            EXPECT_EQ(tone.frequencyHz, 1500u);
            EXPECT_EQ(tone.durationMs, 100u);
        }
        EXPECT_EQ(display.tones[1].atMs - display.tones[0].atMs, 150u);  // 100 ms tone, 50 ms pause
    }
    EXPECT_TRUE(display.waits.empty()) << "the set-up is over before the modal run";
    delete dialog;
}

INSTANTIATE_TEST_SUITE_P(CommandLines, PopupSetUp, testing::ValuesIn(setUpRows), testsupport::caseName);

using PopupSetUpCalls = PopupFixture;

// Compares the whole call sequence, so an added, missing or moved call fails. The buttons are
// handled from 3 down to 1 and each shown one takes the focus; the last to take it is therefore
// the lowest shown, here button 1 after button 3.
TEST_F(PopupSetUpCalls, StepsInTheirOrderWithTheirArguments)
{
    commandLine(R"("Msg" "Title" /B1:"One" /B3:"Three" /F:"10.Helv" /A:R /T:2 /SM /BELL)");
    PopupDialog* dialog = loadPopup();
    const HWND f = display.frame()->handle;
    const HWND b1 = handleOf(ID_BUTTON1), b2 = handleOf(ID_BUTTON2), b3 = handleOf(ID_BUTTON3);
    const HWND m = handleOf(ID_MESSAGE);
    const ULONG messageStyle = WS_VISIBLE | messageTemplateStyle;
    auto n = [](ULONG v) { return std::to_string(v); };
    // The index is widened with its sign before it is printed as an unsigned 64-bit argument: -2
    // would read 18446744073709551614, not 4294967294.
    auto qs = std::to_string(std::uint64_t(std::int64_t(QWL_STYLE)));

    // The set-up's own calls, without those of centreOnParent before them.
    std::vector<std::string> calls = calllog::describe(calllog::setUpCalls());
    // Setting the title marks the start of the set-up's own steps. Everything before it is
    // searched for the centring and then erased, so the expected list can begin with the title.
    const auto first = std::find(calls.begin(), calls.end(), "WinSetWindowText(" + n(f) + ", \"Title\")");
    ASSERT_NE(first, calls.end());
    ASSERT_TRUE(std::any_of(calls.begin(), first, [](const std::string& c) { return c.starts_with("WinSetWindowPos("); }))
        << "the base behaviour centres the popup before the title is set";
    calls.erase(calls.begin(), first);

    // Button 2 has no text, so it is hidden and never gets the focus. The style is read before it
    // is written, which keeps the template's bits beside DT_RIGHT. /T:2 becomes 2000, and the font
    // is passed with its NUL: 7 characters, length 8.
    const std::vector<std::string> expected = {
        "WinSetWindowText(" + n(f) + ", \"Title\")",
        "WinWindowFromID(" + n(f) + ", " + n(ID_BUTTON3) + ")",
        "WinSetDlgItemText(" + n(f) + ", " + n(ID_BUTTON3) + ", \"Three\")",
        "WinSetFocus(1, " + n(b3) + ")",
        "WinWindowFromID(" + n(f) + ", " + n(ID_BUTTON2) + ")",
        "WinShowWindow(" + n(b2) + ", 0)",
        "WinWindowFromID(" + n(f) + ", " + n(ID_BUTTON1) + ")",
        "WinSetDlgItemText(" + n(f) + ", " + n(ID_BUTTON1) + ", \"One\")",
        "WinSetFocus(1, " + n(b1) + ")",
        "WinWindowFromID(" + n(f) + ", " + n(ID_MESSAGE) + ")",
        "WinSetPresParam(" + n(m) + ", 15, 8, \"" + std::string("10.Helv\0", 8) + "\")",
        "WinSetWindowText(" + n(m) + ", \"Msg\")",
        "WinQueryWindowULong(" + n(m) + ", " + qs + ")",
        "WinSetWindowULong(" + n(m) + ", " + qs + ", " + n(messageStyle | DT_RIGHT) + ")",
        "WinStartTimer(" + n(anchorBlock) + ", " + n(f) + ", 1, 2000)",
        "WinSetSysModalWindow(1, " + n(f) + ")",
        "DosBeep(1500, 100)",
        "DosSleep(50)",
        "DosBeep(1500, 100)",
    };
    EXPECT_EQ(calls, expected);
    delete dialog;
}

// In PM a TRUE answer to WM_INITDLG says that the dialog procedure has placed the focus itself;
// FALSE would let the system move it to a control of its own choice. The empty command line is
// covered too.
TEST_F(PopupSetUpCalls, InitDialogIsAnsweredTrueAndNeverReachesTheDefaultProcessing)
{
    for (const char* line : {R"("Msg")", R"("Msg" /T:3 /B1:"A")", ""}) {
        SCOPED_TRACE(line);
        // Without this the search would find the WM_INITDLG of the popup loaded in the previous
        // round.
        calllog::clear();
        commandLine(line);
        PopupDialog* dialog = loadPopup();
        const auto sends = calllog::named({"WinSendMsg"});
        const auto init = std::find_if(sends.begin(), sends.end(), [](const auto& c) { return c.args[1] == WM_INITDLG; });
        ASSERT_NE(init, sends.end());
        EXPECT_EQ(init->result, TRUE);
        for (const auto& c : calllog::named({"WinDefDlgProc"})) EXPECT_NE(c.args[1], WM_INITDLG);
        delete dialog;
    }
}

TEST_F(PopupSetUpCalls, CentresWithEachHalfTakenByItself)
{
    // A 7-unit character width makes the frame 341 wide: odd, so halving the
    // difference would give 341, while the halves give 512 - 170 = 342.
    display.metrics = {7, 16};
    display.desktop = {0, 0, 1024, 768};
    PopupDialog* dialog = loadPopup();
    const auto& frame = *display.frame();
    // With an even width both ways of halving agree and the test would prove nothing.
    ASSERT_EQ(frame.rect.cx % 2, 1);
    EXPECT_EQ(frame.rect.x, 512 - frame.rect.cx / 2);
    EXPECT_EQ(frame.rect.y, 384 - frame.rect.cy / 2);
    // Centring must also activate the frame, not just move it.
    EXPECT_NE(std::find(display.activations.begin(), display.activations.end(), frame.handle),
              display.activations.end());
    delete dialog;
}

// The desktop is shrunk before the popup loads, since the position is decided during loading. Both
// coordinates must equal those recorded at creation.
TEST_F(PopupSetUpCalls, PopupWiderThanTheScreenKeepsItsPlace)
{
    display.desktop = {0, 0, 200, 100};
    PopupDialog* dialog = loadPopup();
    const auto& created = display.created.front();  // the frame, as the template placed it
    EXPECT_EQ(display.frame()->rect.x, created.rect.x);
    EXPECT_EQ(display.frame()->rect.y, created.rect.y);
    delete dialog;
}

// The acceptor refuses only the face "NoSuchFace". The other two strings must fail by their form:
// "Bogus" has no size and no dot, ".Helv" has nothing before the dot. The string is still handed
// to WinSetPresParam, as the row fontUnchecked shows; the message merely ends up with no font of
// its own.
TEST_F(PopupSetUpCalls, UnusableFontLeavesTheControlsOwnFont)
{
    for (const char* line : {R"("Msg" /F:"Bogus")", R"("Msg" /F:".Helv")", R"("Msg" /F:"12.NoSuchFace")"}) {
        SCOPED_TRACE(line);
        display.fontAcceptor = [](const platform::FontRequest& f) { return f.face != "NoSuchFace"; };
        commandLine(line);
        PopupDialog* dialog = loadPopup();
        EXPECT_FALSE(display.windowWithId(ID_MESSAGE)->font.has_value());
        delete dialog;
    }
}

// The size is the number before the first dot, 14, and the face may itself contain a dot. Neither
// a button nor the frame may take the font over.
TEST_F(PopupSetUpCalls, UsableFontReachesTheMessageOnly)
{
    commandLine(R"("Msg" /B1:"A" /F:"14.Courier.Bold")");
    PopupDialog* dialog = loadPopup();
    ASSERT_TRUE(display.windowWithId(ID_MESSAGE)->font.has_value());
    EXPECT_EQ(display.windowWithId(ID_MESSAGE)->font->points, 14u);
    EXPECT_FALSE(display.windowWithId(ID_BUTTON1)->font.has_value());
    EXPECT_FALSE(display.frame()->font.has_value());
    delete dialog;
}

}  // namespace
}  // namespace popuptest
