// The dialog manager as a table: which buttons are visible, where the focus
// starts, which keys are pressed, and the focus or command that results.
#include "tests/platform/pmwin/pmwin_fixture.h"
#include "tests/support/case_name.h"

#include <string>
#include <vector>

using namespace testsupport;

namespace {

using PushButton = PmwinTest;

// The result when no button was pressed: a timer ends the run with it once
// the keys have been delivered.
constexpr ULONG nothingPressed = 0x7777;

// Runs a dialog with three buttons against queued keys and pointer events, then checks the dismiss
// value and the focus. The input is queued first and a timer is started after it, so WinProcessDlg
// works through the input until a button or Esc dismisses the dialog. If nothing does, WM_TIMER
// reaches this procedure, which dismisses it with nothingPressed, so a run with ignored input
// still ends. Dismissing does not destroy the windows, so focus and button state can be read after
// the run.
MRESULT endOnTimerProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_TIMER) {
        WinDismissDlg(hwnd, nothingPressed);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

using Key = platform::DisplayEvent;

// The array visible counts from 0, but focus and focusAfter count from 1 so that 0 can mean none.
// With visible {true, false, true} and focus 3, testButton2 is hidden and testButton3 starts with
// the focus.
struct DialogManagerCase {
    const char* name;
    bool visible[3];
    int focus;  // button 1..3 with the focus at the start, 0 none
    std::vector<Key> keys;
    ULONG result;    // the dismiss value
    int focusAfter;  // button 1..3 with the focus at the end, 0 none
};

// Button n of a case is buttonIds[n - 1]; callers must deal with 0 before they index.
const USHORT buttonIds[3] = {testButton1, testButton2, testButton3};
const Key tab = Key::keyPress(VK_TAB, 0);
// Going backwards can arrive in two forms, as VK_TAB with KC_SHIFT or as VK_BACKTAB. The table has
// cases for both, and they must move alike.
const Key shiftTab = Key::keyPress(VK_TAB, 0, KC_SHIFT);
const Key backTab = Key::keyPress(VK_BACKTAB, 0, KC_SHIFT);
const Key left = Key::keyPress(VK_LEFT, 0);
const Key right = Key::keyPress(VK_RIGHT, 0);
const Key up = Key::keyPress(VK_UP, 0);
const Key down = Key::keyPress(VK_DOWN, 0);
const Key enter = Key::keyPress(VK_NEWLINE, 0);
const Key keypadEnter = Key::keyPress(VK_ENTER, 0);
const Key space = Key::keyPress(VK_SPACE, U' ');
const Key escape = Key::keyPress(VK_ESC, 0);
// A letter has no virtual key, only its character, with KC_ALT added on request. Mnemonics must
// match with and without Alt.
Key letter(char32_t c, bool alt = false) { return Key::keyPress(0, c, alt ? KC_ALT : 0); }

// Hidden buttons are passed over: from button 1 with button 2 hidden, Tab and Right both land on
// 3. Keys differ once the focus itself is hidden or missing. Enter then turns to the default
// button if that is visible, while Space presses nothing. So with button 2 focused but hidden,
// Enter gives testButton1 and leaves the focus on 2, and Space ends in nothingPressed.
const DialogManagerCase cases[] = {
    {"tab moves to the next button", {true, true, true}, 1, {tab}, nothingPressed, 2},
    {"tab wraps over the tab stops only", {true, true, true}, 3, {tab}, nothingPressed, 1},
    {"three tabs come round again", {true, true, true}, 1, {tab, tab, tab}, nothingPressed, 1},
    {"shift tab wraps backwards", {true, true, true}, 1, {backTab}, nothingPressed, 3},
    {"tab skips a hidden button", {true, false, true}, 1, {tab}, nothingPressed, 3},
    {"tab with shift wraps backwards", {true, true, true}, 1, {shiftTab}, nothingPressed, 3},
    {"shift tab skips a hidden button", {true, false, true}, 3, {backTab}, nothingPressed, 1},
    {"tab without focus takes the first", {false, true, true}, 0, {tab}, nothingPressed, 2},
    {"tab with one button stays", {false, true, false}, 2, {tab}, nothingPressed, 2},
    {"right moves along the row", {true, true, true}, 1, {right}, nothingPressed, 2},
    {"down moves along the row", {true, true, true}, 2, {down}, nothingPressed, 3},
    {"right wraps at the end", {true, true, true}, 3, {right}, nothingPressed, 1},
    {"left wraps at the start", {true, true, true}, 1, {left}, nothingPressed, 3},
    {"up moves back", {true, true, true}, 3, {up}, nothingPressed, 2},
    {"right skips a hidden button", {true, false, true}, 1, {right}, nothingPressed, 3},
    {"arrows without focus do nothing", {true, true, true}, 0, {right, left}, nothingPressed, 0},
    {"enter presses the focused button", {true, true, true}, 2, {enter}, testButton2, 2},
    {"keypad enter presses the focused button", {true, true, true}, 3, {keypadEnter}, testButton3, 3},
    {"enter after tab presses the new focus", {true, true, true}, 1, {tab, tab, enter}, testButton3, 3},
    {"enter without focus presses the default", {true, true, true}, 0, {enter}, testButton1, 0},
    {"enter never presses a hidden default", {false, true, true}, 0, {enter}, nothingPressed, 0},
    {"enter on a hidden focus presses the default", {true, false, true}, 2, {enter}, testButton1, 2},
    {"enter on a hidden focus, default hidden too", {false, false, true}, 2, {enter}, nothingPressed, 2},
    {"space presses the focused button", {true, true, true}, 3, {space}, testButton3, 3},
    {"space without focus does nothing", {true, true, true}, 0, {space}, nothingPressed, 0},
    {"space never presses a hidden button", {true, false, true}, 2, {space}, nothingPressed, 2},
    {"escape cancels", {true, true, true}, 1, {escape}, DID_CANCEL, 1},
    {"escape with every button hidden", {false, false, false}, 0, {escape}, DID_CANCEL, 0},
    {"mnemonic alone", {true, true, true}, 1, {letter(U't')}, testButton2, 2},
    {"mnemonic in capitals", {true, true, true}, 1, {letter(U'T')}, testButton2, 2},
    {"mnemonic with alt", {true, true, true}, 1, {letter(U'h', true)}, testButton3, 3},
    {"mnemonic of the first button", {true, true, true}, 3, {letter(U'o')}, testButton1, 1},
    {"mnemonic of a hidden button", {false, true, true}, 2, {letter(U'o')}, nothingPressed, 2},
    {"a letter that is no mnemonic", {true, true, true}, 1, {letter(U'x'), letter(U'e')}, nothingPressed, 1},
};

class DialogManager : public PmwinTest, public ::testing::WithParamInterface<DialogManagerCase> {};

TEST_P(DialogManager, KeysGiveFocusOrCommand)
{
    const DialogManagerCase& c = GetParam();
    const HWND dialog = load(testDialog(), &endOnTimerProcedure);
    ASSERT_NE(dialog, NULLHANDLE);
    // Visibility is set before the focus, so a case can start with the focus on a button that is
    // already hidden.
    for (int n = 0; n < 3; ++n)
        WinShowWindow(control(dialog, buttonIds[n]), c.visible[n]);
    // Loading may have given the focus to a button already. A case with focus 0 therefore has to
    // take it away with NULLHANDLE instead of leaving it alone.
    WinSetFocus(HWND_DESKTOP, c.focus ? control(dialog, buttonIds[c.focus - 1]) : NULLHANDLE);
    for (const Key& key : c.keys)
        display.queue(key);
    // The keys all arrive before the timer: each wait delivers one of them.
    ASSERT_EQ(WinStartTimer(hab, dialog, 9, 60000), 9u);

    EXPECT_EQ(WinProcessDlg(dialog), c.result);
    // A timer that overtook the keys would also give nothingPressed, and the case would pass
    // without its keys having been tried. The empty queue rules that out. Where a button or Esc
    // ended the run, the result itself shows that the key arrived.
    if (c.result == nothingPressed) {
        EXPECT_EQ(display.pendingEvents(), 0u) << "the timer came before the keys";
    }
    const HWND expectedFocus = c.focusAfter ? control(dialog, buttonIds[c.focusAfter - 1]) : NULLHANDLE;
    // The focus is held twice, by the window layer and by the display, and the two must agree.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), expectedFocus);
    EXPECT_EQ(display.focused(), expectedFocus) << "the display shows another focus than the table holds";
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogManager, ::testing::ValuesIn(cases), testsupport::caseName);

// --- pointer ------------------------------------------------------------------

struct PointerCase {
    const char* name;
    bool button2Visible;
    int pressOn;    // 0 none of ours, 1..3 a button, 4 the message
    int releaseOn;  // likewise
    ULONG result;
};

// The row decides by both ends of the gesture: press on 2 and release on 2 gives testButton2,
// while 2 then 3, or 0 then 2, gives nothing. A hidden button does not count even when both ends
// name it.
const PointerCase pointerCases[] = {
    {"press and release inside", true, 2, 2, testButton2},
    {"release outside the button", true, 2, 0, nothingPressed},
    {"release over another button", true, 2, 3, nothingPressed},
    {"press outside, release inside", true, 0, 2, nothingPressed},
    {"press on the message", true, 4, 4, nothingPressed},
    {"a hidden button", false, 2, 2, nothingPressed},
};

class PointerPress : public PmwinTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerPress, PressesOnlyWhenReleasedOverTheSameButton)
{
    const PointerCase& c = GetParam();
    const HWND dialog = load(testDialog(), &endOnTimerProcedure);
    WinShowWindow(control(dialog, testButton2), c.button2Visible);
    // Indexed by pressOn and releaseOn. Slot 0 only fills the place, since target answers 0 with
    // NULLHANDLE before it looks at the array.
    const USHORT targets[] = {0, testButton1, testButton2, testButton3, testMessage};
    auto target = [&](int which) { return which ? control(dialog, targets[which]) : NULLHANDLE; };
    display.pointerPress(target(c.pressOn));
    display.pointerRelease(target(c.releaseOn));
    WinStartTimer(hab, dialog, 9, 1000);
    EXPECT_EQ(WinProcessDlg(dialog), c.result);
}

INSTANTIATE_TEST_SUITE_P(Pointer, PointerPress, ::testing::ValuesIn(pointerCases), testsupport::caseName);

TEST_F(PushButton, PressedButtonIsShownPressedUntilReleased)
{
    const HWND dialog = load(testDialog(), &endOnTimerProcedure);
    const HWND button = control(dialog, testButton3);
    display.pointerPress(button);
    // The press is already queued and the release is added below, before the run starts. The queue
    // thus goes from 2 to 1 to 0, and a count of 1 is the moment between the two, when the button
    // must look pressed.
    display.onWait([button](ScriptedDisplay& d) {
        if (d.pendingEvents() == 1) {  // the press has been delivered, the release not yet
            EXPECT_TRUE(d.window(button)->pressed);
        }
    });
    // Released over no window, so no command follows and the run goes on until the timer.
    display.pointerRelease(NULLHANDLE);
    WinStartTimer(hab, dialog, 9, 1000);
    EXPECT_EQ(WinProcessDlg(dialog), nothingPressed);
    EXPECT_FALSE(display.window(button)->pressed);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button) << "a pressed button takes the focus";
}

TEST_F(PushButton, CommandFromAButtonCarriesItsSource)
{
    // Static because the procedure below is a lambda without captures, which could not reach an
    // ordinary local variable. It keeps its value between runs of the test, hence the reset on the
    // next line.
    static MPARAM commandSource;
    commandSource = nullptr;
    const HWND dialog = load(testDialog(), [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_COMMAND)
            commandSource = mp2;
        // WM_COMMAND must still be passed on: the default procedure is what dismisses the dialog
        // with the button's id.
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    });
    display.clickId(testButton1);
    EXPECT_EQ(WinProcessDlg(dialog), testButton1);
    EXPECT_EQ(SHORT1FROMMP(commandSource), CMDSRC_PUSHBUTTON);
    EXPECT_EQ(SHORT2FROMMP(commandSource), 1) << "pressed by the pointer";
}

}  // namespace
