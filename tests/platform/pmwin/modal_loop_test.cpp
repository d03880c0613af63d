// The modal loop and timers on the virtual clock: results, cancels, the
// nearest deadline as the only wake-up.
#include "tests/platform/pmwin/pmwin_fixture.h"

#include <vector>

using namespace testsupport;

namespace {

// One delivered WM_TIMER: the id taken from mp1 and the virtual time at delivery. Since that clock
// is scripted, the tests compare atMs with start plus interval exactly, without a tolerance.
struct TimerSeen {
    ULONG id;
    std::uint64_t atMs;
};
std::vector<TimerSeen> timersSeen;
// The window procedure is a plain function and cannot reach the fixture, so SetUp points this at
// the current test's display before a dialog is loaded.
ScriptedDisplay* clock = nullptr;
ULONG dismissOnTimer = 0;  // the timer id that ends the run, 0: the first

// Records each WM_TIMER and, when dismissOnTimer allows it, ends the run with 0x4064. With
// dismissOnTimer at 2, a message from timer 1 is recorded and the run goes on. Other messages take
// the default path, so buttons, Esc and closing still work in timed dialogs.
MRESULT timerRecordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_TIMER) {
        timersSeen.push_back({LONGFROMMP(mp1), clock->clockMs});
        if (dismissOnTimer == 0 || dismissOnTimer == LONGFROMMP(mp1))
            WinDismissDlg(hwnd, 0x4064);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class ModalLoop : public PmwinTest {
protected:
    void SetUp() override
    {
        // The base opens the window layer first. The recorder's globals outlive a test, so they
        // are reset here; otherwise entries of an earlier test would count in this one.
        PmwinTest::SetUp();
        timersSeen.clear();
        clock = &display;
        dismissOnTimer = 0;
    }
    HWND loadTimed() { return load(testDialog(), &timerRecordingProcedure); }
};

TEST_F(ModalLoop, WithoutAWindowReturnsTheErrorValueAtOnce)
{
    EXPECT_EQ(WinProcessDlg(NULLHANDLE), DID_ERROR);
    EXPECT_EQ(WinProcessDlg(0xDEAD), DID_ERROR);
    const HWND dialog = load();
    const HWND button = control(dialog, testButton1);
    EXPECT_EQ(WinProcessDlg(button), DID_ERROR) << "a control is no dialog";
    WinDestroyWindow(dialog);
    // The handle was good until the destroy above; a stale one must fail just like one that was
    // never issued.
    EXPECT_EQ(WinProcessDlg(dialog), DID_ERROR);
    EXPECT_TRUE(display.waits.empty());
    // A caller can tell a failed run from an answered one only while DID_ERROR differs from these
    // results.
    for (ULONG value : {0x300Au, 0x3014u, 0x301Eu, 0x4064u, DID_CANCEL})
        EXPECT_NE(DID_ERROR, value);
}

TEST_F(ModalLoop, ReturnsTheDismissValueAndHidesTheDialog)
{
    const HWND dialog = load();
    // Dismissing from inside the first wait means that the run is already in progress, unlike a
    // dismissal made before WinProcessDlg.
    display.onFirstWait([dialog](ScriptedDisplay&) { WinDismissDlg(dialog, 0x12345678); });
    EXPECT_EQ(WinProcessDlg(dialog), 0x12345678u) << "the whole 32-bit value";
    EXPECT_FALSE(display.isShown(dialog));
    EXPECT_TRUE(WinIsWindow(hab, dialog)) << "dismissing does not destroy";
}

TEST_F(ModalLoop, DismissedBeforeTheRunReturnsWithoutWaiting)
{
    const HWND dialog = load();
    // A dismissal with no run in progress is kept and ends the next run with its value, here 7.
    EXPECT_TRUE(WinDismissDlg(dialog, 7));
    EXPECT_EQ(WinProcessDlg(dialog), 7u);
    EXPECT_TRUE(display.waits.empty());
    EXPECT_FALSE(WinDismissDlg(NULLHANDLE, 7));
}

// Each run has its own result: a dialog runs again after its run ended, and
// a dismissal between runs ends only the next one.
TEST_F(ModalLoop, EachRunEndsWithItsOwnDismissal)
{
    const HWND dialog = load();
    // The click is queued before the run starts; WinProcessDlg then takes it from the display and
    // returns the button's id.
    display.clickId(testButton2);
    EXPECT_EQ(WinProcessDlg(dialog), testButton2);
    display.clickId(testButton3);
    EXPECT_EQ(WinProcessDlg(dialog), testButton3) << "the second run waits for its own press";
    EXPECT_TRUE(WinDismissDlg(dialog, 9));
    EXPECT_EQ(WinProcessDlg(dialog), 9u);
    display.closeWindow();
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL) << "the early dismissal served one run only";
}

TEST_F(ModalLoop, ClosingTheWindowCancels)
{
    const HWND dialog = load();
    display.closeWindow();
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
}

// Another program destroyed the dialog's window on the screen: nothing is
// left to answer, so the run ends at once as a cancel. A destroyed window of
// some other dialog changes nothing.
TEST_F(ModalLoop, WindowDestroyedOnTheScreenEndsTheRunAsACancel)
{
    const HWND other = load();
    const HWND dialog = load();
    platform::DisplayEvent gone;
    gone.kind = platform::DisplayEvent::Kind::destroyed;
    gone.window = other;
    // The other dialog's event goes first, so the loop must read it, pass over it and still end on
    // the second one. A loop that ended on just any destroyed window would leave one event
    // pending.
    display.queue(gone);
    gone.window = dialog;
    display.queue(gone);
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    EXPECT_EQ(display.pendingEvents(), 0u);
    EXPECT_FALSE(display.ranDry);
    EXPECT_TRUE(WinIsWindow(hab, other));
}

TEST_F(ModalLoop, LostDisplayEndsTheRunAsACancel)
{
    const HWND dialog = loadTimed();
    // A running timer gives the loop a deadline to wait for, so the test shows that losing the
    // display ends the run without waiting the 30 seconds out.
    WinStartTimer(hab, dialog, 1, 30000);
    display.loseDisplay();
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    EXPECT_TRUE(timersSeen.empty());
}

TEST_F(ModalLoop, PostedMessagesAreDeliveredBeforeWaiting)
{
    const HWND dialog = load();
    // The default procedure dismisses the dialog with the id carried by WM_COMMAND, so the posted
    // 55 becomes the result of the run.
    EXPECT_TRUE(WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(55), MPVOID));
    EXPECT_FALSE(WinPostMsg(0xDEAD, WM_COMMAND, MPFROMSHORT(55), MPVOID));
    EXPECT_EQ(WinProcessDlg(dialog), 55u);
    EXPECT_TRUE(display.waits.empty());
}

TEST_F(ModalLoop, NestedRunOnTheSameDialogIsRefused)
{
    // Static because a lambda that is passed as a window procedure cannot capture. It is set to 0
    // so that the DID_ERROR seen at the end must come from the nested call.
    static ULONG nested;
    nested = 0;
    const HWND dialog = load(testDialog(), [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        // The click's WM_COMMAND arrives while the outer run is active, so the inner call has to
        // return at once. The default procedure then dismisses the outer run with the button's id.
        if (msg == WM_COMMAND)
            nested = WinProcessDlg(hwnd);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    });
    display.clickId(testButton2);
    EXPECT_EQ(WinProcessDlg(dialog), testButton2);
    EXPECT_EQ(nested, DID_ERROR);
}

TEST_F(ModalLoop, DialogDestroyedByItsOwnHandler)
{
    // Dismissed, then destroyed: the run still returns the dismiss value.
    const HWND dismissed = load(testDialog(), [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        // The default procedure comes first because it sets the dismiss value; destroying the
        // window before that would leave the run without a result.
        MRESULT result = WinDefDlgProc(hwnd, msg, mp1, mp2);
        if (msg == WM_COMMAND)
            WinDestroyWindow(hwnd);
        return result;
    });
    display.clickId(testButton3);
    EXPECT_EQ(WinProcessDlg(dismissed), testButton3);

    // Destroyed without a dismiss: the error value, and no hang.
    const HWND destroyed = load(testDialog(), [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        // WM_CLOSE is kept from the default procedure, which would dismiss with DID_CANCEL. The
        // run thus finds its window gone and no value set.
        if (msg == WM_CLOSE) {
            WinDestroyWindow(hwnd);
            return nullptr;
        }
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    });
    display.closeWindow();
    EXPECT_EQ(WinProcessDlg(destroyed), DID_ERROR);
}

TEST_F(ModalLoop, InputForAnotherDialogIsIgnored)
{
    const HWND other = load();
    const HWND dialog = loadTimed();
    // The timer is what ends this run. Had the click on the other dialog counted, the result would
    // be testButton1 instead of 0x4064.
    WinStartTimer(hab, dialog, 1, 5000);
    display.click(control(other, testButton1));
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
}

TEST_F(ModalLoop, TimerFiresWhenItsIntervalHasPassedAndNotBefore)
{
    const HWND dialog = loadTimed();
    const std::uint64_t start = display.clockMs;
    ASSERT_EQ(WinStartTimer(hab, dialog, 1, 30000), 1u);
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
    ASSERT_EQ(timersSeen.size(), 1u);
    EXPECT_EQ(timersSeen[0].id, 1u);
    EXPECT_EQ(timersSeen[0].atMs, start + 30000);
    // No polling: one wait, until the deadline.
    ASSERT_EQ(display.waits.size(), 1u);
    EXPECT_EQ(display.waits[0].deadlineMs, start + 30000);
}

TEST_F(ModalLoop, WaitsForTheNearestOfSeveralTimers)
{
    const HWND dialog = loadTimed();
    const std::uint64_t start = display.clockMs;
    // Timer 1 must not end the run, or its second firing and timer 2 would not be seen.
    dismissOnTimer = 2;
    WinStartTimer(hab, dialog, 1, 5000);
    WinStartTimer(hab, dialog, 2, 12000);
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
    // Timer 1 is periodic: it fires at 5 s and 10 s before timer 2 at 12 s.
    ASSERT_EQ(timersSeen.size(), 3u);
    EXPECT_EQ(timersSeen[0].id, 1u);
    EXPECT_EQ(timersSeen[0].atMs, start + 5000);
    EXPECT_EQ(timersSeen[1].atMs, start + 10000);
    EXPECT_EQ(timersSeen[2].id, 2u);
    EXPECT_EQ(timersSeen[2].atMs, start + 12000);
    for (const auto& wait : display.waits)
        EXPECT_TRUE(wait.deadlineMs) << "never an unbounded wait while timers run";
    // One wait for each firing: until 5000, then 10000, then 12000 ms after the start.
    EXPECT_EQ(display.waits.size(), 3u);
}

// Starting id 1 again replaces the timer instead of adding one. If the 5000 ms deadline had
// survived, it would fire first and end the run at start + 5000.
TEST_F(ModalLoop, RestartingATimerReplacesItsDeadline)
{
    const HWND dialog = loadTimed();
    const std::uint64_t start = display.clockMs;
    WinStartTimer(hab, dialog, 1, 5000);
    WinStartTimer(hab, dialog, 1, 8000);
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
    ASSERT_EQ(timersSeen.size(), 1u);
    EXPECT_EQ(timersSeen[0].atMs, start + 8000);
}

TEST_F(ModalLoop, StoppedTimerNeverFires)
{
    const HWND dialog = loadTimed();
    WinStartTimer(hab, dialog, 1, 5000);
    EXPECT_TRUE(WinStopTimer(hab, dialog, 1));
    EXPECT_FALSE(WinStopTimer(hab, dialog, 1)) << "already stopped";
    // The key comes long after the 5000 ms deadline, so a timer that was still running would fire
    // first and be recorded.
    display.nextAt(display.clockMs + 60000);
    display.pressKey(VK_ESC);
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    EXPECT_TRUE(timersSeen.empty());
}

TEST_F(ModalLoop, ButtonPressedBeforeTheTimeOutWins)
{
    const HWND dialog = loadTimed();
    const std::uint64_t start = display.clockMs;
    WinStartTimer(hab, dialog, 1, 30000);
    // One millisecond before the deadline; the next test presses one millisecond after it, so
    // together they pin the boundary.
    display.nextAt(start + 29999);
    display.clickId(testButton3);
    EXPECT_EQ(WinProcessDlg(dialog), testButton3);
    EXPECT_TRUE(timersSeen.empty());
    EXPECT_EQ(display.clockMs, start + 29999);
}

TEST_F(ModalLoop, TimeOutWinsOverALaterPress)
{
    const HWND dialog = loadTimed();
    const std::uint64_t start = display.clockMs;
    WinStartTimer(hab, dialog, 1, 30000);
    display.nextAt(start + 30001);
    display.clickId(testButton3);
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
    // The clock stands at the deadline, so the run did not wait for the press at start + 30001.
    EXPECT_EQ(display.clockMs, start + 30000);
}

TEST_F(ModalLoop, LongestIntervalDoesNotWrap)
{
    const HWND dialog = loadTimed();
    const std::uint64_t start = display.clockMs;
    // The largest 32-bit interval. A deadline summed in 32 bits would wrap: a start of 1000 would
    // give 999, already past, and the timer would fire at once.
    WinStartTimer(hab, dialog, 1, 0xFFFFFFFF);
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
    ASSERT_EQ(timersSeen.size(), 1u);
    EXPECT_EQ(timersSeen[0].atMs, start + 0xFFFFFFFFull);
}

TEST_F(ModalLoop, TimersNeedALiveWindowAndAnchorBlock)
{
    const HWND dialog = load();
    // WinStartTimer answers with the timer's id, so 0 is its failure value; each bad argument is
    // tried alone beside good ones.
    EXPECT_EQ(WinStartTimer(NULLHANDLE, dialog, 1, 1000), 0u);
    EXPECT_EQ(WinStartTimer(hab + 999, dialog, 1, 1000), 0u);
    EXPECT_EQ(WinStartTimer(hab, 0xDEAD, 1, 1000), 0u);
    EXPECT_EQ(WinStartTimer(hab, dialog, 1, 1000), 1u);
    WinDestroyWindow(dialog);
    // The window is gone: its timer went with it, and stopping it fails.
    EXPECT_FALSE(WinStopTimer(hab, dialog, 1));
    EXPECT_EQ(WinStartTimer(hab, dialog, 1, 1000), 0u);
}

TEST_F(ModalLoop, TimerOfADestroyedWindowIsNotDelivered)
{
    const HWND doomed = loadTimed();
    const HWND dialog = loadTimed();
    // Both dialogs share the recording procedure and this timer is due first, so a delivery to the
    // destroyed window would show up as id 5 at the front of timersSeen.
    WinStartTimer(hab, doomed, 5, 1000);
    WinStartTimer(hab, dialog, 1, 2000);
    WinDestroyWindow(doomed);
    EXPECT_EQ(WinProcessDlg(dialog), 0x4064u);
    ASSERT_EQ(timersSeen.size(), 1u);
    EXPECT_EQ(timersSeen[0].id, 1u);
}

TEST_F(ModalLoop, ShowingAHiddenDialogActivatesIt)
{
    // Without WS_VISIBLE the dialog is loaded hidden, and it is the run itself that shows and
    // activates it.
    const HWND dialog = load(testDialog(FS_DLGBORDER));
    display.pressKey(VK_ESC);
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    ASSERT_FALSE(display.activations.empty());
    EXPECT_EQ(display.activations.back(), dialog);
}

}  // namespace
