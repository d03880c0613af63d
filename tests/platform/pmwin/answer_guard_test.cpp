// A dialog cannot be answered by accident: for 300 ms after it is shown,
// keys and pointer presses meant for another window are ignored; Esc and
// closing the window count at once.
#include "platform/pmwin/window_layer.h"
#include "tests/platform/pmwin/pmwin_fixture.h"

#include <functional>
#include <string>

using namespace testsupport;

namespace {

// After the input under test, a later press of button 3 ends the run: a
// result of testButton3 says the input was ignored.
struct Guarded {
    const char* name;
    std::function<void(ScriptedDisplay&)> input;
    std::uint64_t afterMs;  // after the dialog was shown
    ULONG result;
};

void enter(ScriptedDisplay& display) { display.pressKey(VK_NEWLINE); }

class AnswerGuard : public PmwinTest, public ::testing::WithParamInterface<Guarded> {};

TEST_P(AnswerGuard, IgnoresWhatCouldAnswerAtFirst)
{
    const Guarded& c = GetParam();
    display.userWaitsMs = 0;  // the input comes when the case says, however soon
    const HWND dialog = load();  // shown at once: its template is WS_VISIBLE
    const std::uint64_t shown = display.clockMs;
    display.nextAt(shown + c.afterMs);
    c.input(display);
    display.nextAt(shown + 1000);
    display.clickId(testButton3);
    EXPECT_EQ(WinProcessDlg(dialog), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerGuard,
    ::testing::Values(
        Guarded{"enterAtOnce", enter, 0, testButton3},
        Guarded{"enterJustBefore", enter, platform::answerGuardMs - 1, testButton3},
        Guarded{"enterWhenTheTimeIsUp", enter, platform::answerGuardMs, testButton1},
        Guarded{"mnemonicAtOnce", [](ScriptedDisplay& d) { d.typeCharacter(U'o'); }, 100, testButton3},
        Guarded{"mnemonicLater", [](ScriptedDisplay& d) { d.typeCharacter(U'o'); }, 400, testButton1},
        Guarded{"spaceAtOnce", [](ScriptedDisplay& d) { d.pressKey(VK_SPACE); }, 0, testButton3},
        // Tab presses nothing but would change what a later Enter presses.
        Guarded{"tabAtOnceMovesNothing",
                [](ScriptedDisplay& d) {
                    d.pressKey(VK_TAB);
                    d.nextAt(d.clockMs + 500);
                    enter(d);
                },
                0, testButton1},
        Guarded{"clickAtOnce", [](ScriptedDisplay& d) { d.clickId(testButton2); }, 0, testButton3},
        Guarded{"clickLater", [](ScriptedDisplay& d) { d.clickId(testButton2); }, 300, testButton2},
        // Pressed too soon, released later: the release alone presses nothing.
        Guarded{"pressTooSoonReleaseLater",
                [](ScriptedDisplay& d) {
                    d.pointerPressId(testButton2);
                    d.nextAt(d.clockMs + 400);
                    d.pointerReleaseId(testButton2);
                },
                200, testButton3},
        Guarded{"escapeAtOnce", [](ScriptedDisplay& d) { d.pressKey(VK_ESC); }, 0, DID_CANCEL},
        Guarded{"closeAtOnce", [](ScriptedDisplay& d) { d.closeWindow(); }, 0, DID_CANCEL}),
    [](const ::testing::TestParamInfo<Guarded>& tested) { return std::string(tested.param.name); });

// The time counts from when the dialog is shown, not from when it was made:
// one loaded hidden and shown by its modal run later ignores keys from then.
class AnswerGuardTime : public PmwinTest {};

TEST_F(AnswerGuardTime, CountsFromShowingNotFromLoading)
{
    display.userWaitsMs = 0;
    const HWND dialog = load(testDialog(FS_DLGBORDER));
    display.sleepMs(5000);
    const std::uint64_t loaded = display.clockMs;
    display.onFirstWait([](ScriptedDisplay& d) {
        d.nextAt(d.clockMs + 100);
        enter(d);
        d.nextAt(d.clockMs + 1000);
        d.clickId(testButton3);
    });
    EXPECT_EQ(WinProcessDlg(dialog), testButton3);
    EXPECT_GT(display.clockMs, loaded);
}

}  // namespace
