// WinLoadDlg: windows made hidden from the template, WM_INITDLG before the
// frame is shown, nothing left behind on failure.
#include "platform/doscalls.h"
#include "platform/doscalls/resource_table.h"
#include "resources/program_resources.h"
#include "tests/platform/pmwin/pmwin_fixture.h"

#include <vector>

using namespace testsupport;

namespace {

// Loads dialogs from template bytes and from the program's resources, then checks which windows
// the display holds, when the frame is shown, who has the focus and what a failed load leaves.
// recordingProcedure notes in the global seen what WM_INITDLG brought, and asks the display
// through watched whether the frame was already shown. The fixture resets both before each of its
// tests, so a count of 0 means that no WM_INITDLG came. Tests without the fixture cover a missing
// display and the conversion of dialog units.
struct InitDialogSeen {
    int count = 0;
    PVOID createParams = nullptr;
    // Starts as true, the wrong answer, so that a procedure that was never called cannot pass the
    // check for false.
    bool frameShownOnDisplay = true;
    std::vector<std::string> shownTexts;
};
InitDialogSeen seen;
// Points at the fixture's display, which a plain window procedure cannot reach otherwise. It must
// be set before recordingProcedure gets WM_INITDLG, which uses it without a check.
ScriptedDisplay* watched = nullptr;

MRESULT recordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        ++seen.count;
        seen.createParams = mp2;
        seen.frameShownOnDisplay = watched->isShown(hwnd);
        // TRUE says that the procedure has dealt with the focus itself, so the dialog's own choice
        // is not applied.
        return MRFROMLONG(TRUE);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class LoadDialog : public PmwinTest {
protected:
    void SetUp() override
    {
        PmwinTest::SetUp();
        seen = {};
        watched = &display;
    }
};

TEST_F(LoadDialog, CreatesFrameAndControlsFromTheTemplate)
{
    // Must be set before loading, since the conversion uses it. Horizontal units are 8 / 4 = 2 and
    // vertical ones 16 / 8 = 2, so the frame's height of 53 becomes 106, and a button 60 wide and
    // 12 high becomes 120 by 24.
    display.metrics = {8, 16};  // one dialog unit: 2 × 2 device units
    const HWND dialog = load();
    ASSERT_NE(dialog, NULLHANDLE);
    const platform::WindowState* frame = display.window(dialog);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parent, HWND_DESKTOP);
    EXPECT_EQ(frame->kind, platform::WindowKind::frame);
    EXPECT_EQ(frame->text, "Template title");
    EXPECT_EQ(frame->rect.cx, 390);
    EXPECT_EQ(frame->rect.cy, 106);

    struct Expected {
        ULONG id;
        platform::WindowKind kind;
        LONG x, y, cx, cy;
    };
    const Expected expected[] = {
        {testButton1, platform::WindowKind::pushButton, 8, 6, 120, 24},
        {testButton2, platform::WindowKind::pushButton, 138, 6, 120, 24},
        {testButton3, platform::WindowKind::pushButton, 268, 6, 120, 24},
        {testMessage, platform::WindowKind::staticText, 6, 40, 380, 64},
    };
    for (const Expected& e : expected) {
        const platform::WindowState* state = display.window(control(dialog, e.id));
        ASSERT_TRUE(state) << e.id;
        EXPECT_EQ(state->parent, dialog);
        EXPECT_EQ(state->kind, e.kind);
        EXPECT_EQ(state->rect.x, e.x) << e.id;
        EXPECT_EQ(state->rect.y, e.y) << e.id;
        EXPECT_EQ(state->rect.cx, e.cx) << e.id;
        EXPECT_EQ(state->rect.cy, e.cy) << e.id;
        EXPECT_EQ(WinQueryWindow(state->handle, QW_OWNER), dialog);
    }
    EXPECT_TRUE(display.isShown(dialog));
}

TEST_F(LoadDialog, EveryWindowIsCreatedHidden)
{
    // The display must never be told of a visible frame at creation: the
    // template's own texts would flash up before WM_INITDLG replaces them.
    ASSERT_NE(load(testDialog(), &recordingProcedure), NULLHANDLE);
    ASSERT_FALSE(display.created.empty());
    // The first window created is the frame. Its template has WS_VISIBLE, so being visible has to
    // wait for a later step than creation.
    EXPECT_FALSE(display.created.front().visible);
}

TEST_F(LoadDialog, InitDialogRunsBeforeTheFrameIsShownAndGetsTheCreateParams)
{
    // Only the address matters: it must reach WM_INITDLG unchanged as the second parameter.
    int params = 0;
    const HWND dialog = load(testDialog(), &recordingProcedure, &params);
    ASSERT_NE(dialog, NULLHANDLE);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.createParams, &params);
    EXPECT_FALSE(seen.frameShownOnDisplay);
    EXPECT_TRUE(display.isShown(dialog));
}

TEST_F(LoadDialog, FrameWithoutVisibleStyleStaysHiddenUntilProcessed)
{
    const HWND dialog = load(testDialog(FS_DLGBORDER), &recordingProcedure);
    ASSERT_NE(dialog, NULLHANDLE);
    EXPECT_FALSE(display.isShown(dialog));
    // Runs inside WinProcessDlg at its first wait. By then the modal run must have shown the
    // hidden frame, and the Esc queued here is what ends the run.
    display.onFirstWait([dialog](ScriptedDisplay& d) {
        EXPECT_TRUE(d.isShown(dialog));
        d.pressKey(VK_ESC);
    });
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    EXPECT_EQ(display.activations.back(), dialog);
}

MRESULT focusOnThirdProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, testButton3));
        return MRFROMLONG(TRUE);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(LoadDialog, FocusIsTheDialogsWhenInitDialogAnswersFalse)
{
    const HWND byDefault = load();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control(byDefault, testButton1));
    // Destroyed first, so that the second dialog is loaded with no other one around and its focus
    // is its own.
    WinDestroyWindow(byDefault);

    const HWND byProcedure = load(testDialog(), &focusOnThirdProcedure);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control(byProcedure, testButton3));
}

TEST_F(LoadDialog, RefusedWindowLeavesNothingBehind)
{
    // The template makes five windows. Counted from 0, these numbers are the frame, the first
    // control and the last control.
    for (std::size_t failAt : {0u, 1u, 4u}) {
        display.failCreateFrom = failAt;
        EXPECT_EQ(load(testDialog(), &recordingProcedure), NULLHANDLE) << failAt;
        EXPECT_TRUE(display.windows.empty()) << failAt;
        EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, testDialogId), NULLHANDLE);
    }
    // Still 0 after three failed loads: WM_INITDLG must not be sent before all the windows exist.
    EXPECT_EQ(seen.count, 0);
}

TEST_F(LoadDialog, UnknownControlClassLeavesNothingBehind)
{
    TemplateItem frame = testDialog();
    // The unknown class is on the last child, so the frame and three ordinary buttons come before
    // it.
    frame.children[3].classIndex = 7;
    EXPECT_EQ(load(frame, &recordingProcedure), NULLHANDLE);
    EXPECT_TRUE(display.windows.empty());
    EXPECT_EQ(seen.count, 0);
}

TEST_F(LoadDialog, MalformedTemplateCreatesNothing)
{
    auto bytes = buildTemplate(testDialog());
    // Offset 14 + 2 is the frame's child count; it claims 9 where four records follow. The bytes
    // are refused while parsing, which is why the check below can ask for no creation at all and
    // not just for no remaining window.
    putWord(bytes, 14 + 2, 9);
    EXPECT_EQ(platform::loadDialogFromTemplate(bytes, HWND_DESKTOP, NULLHANDLE, &recordingProcedure, nullptr),
              NULLHANDLE);
    EXPECT_TRUE(display.created.empty());
}

TEST_F(LoadDialog, FromTheProgramResources)
{
    platform::setProgramResources(resources::programResources());
    // Module NULLHANDLE and id 1 are looked up in the installed table, so the resources have to be
    // in place first. Id 77, tried below, has no template and must give NULLHANDLE.
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, &recordingProcedure, NULLHANDLE, 1, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(display.window(dialog)->text, "Merivox/2");
    for (ULONG id : {0x300Au, 0x3014u, 0x301Eu, 0x3064u})
        EXPECT_NE(WinWindowFromID(dialog, id), NULLHANDLE) << id;
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, NULLHANDLE, &recordingProcedure, NULLHANDLE, 77, nullptr), NULLHANDLE);
}

TEST(LoadDialogWithoutDisplay, FailsAndShowsNothing)
{
    // Has to come before WinInitialize, which fails when there is no display.
    ScriptedDisplay::installNoDisplay();
    EXPECT_EQ(WinInitialize(0), NULLHANDLE);
    EXPECT_EQ(WinCreateMsgQueue(NULLHANDLE, 0), NULLHANDLE);
    seen = {};
    const auto bytes = buildTemplate(testDialog());
    EXPECT_EQ(platform::loadDialogFromTemplate(bytes, HWND_DESKTOP, NULLHANDLE, &recordingProcedure, nullptr),
              NULLHANDLE);
    EXPECT_EQ(seen.count, 0);
    // Without a dialog the call must return DID_ERROR at once, as nothing could ever end its wait.
    EXPECT_EQ(WinProcessDlg(NULLHANDLE), DID_ERROR);
}

TEST(DialogUnits, ConvertWithTheSystemFontMetrics)
{
    struct Case {
        platform::FontMetrics metrics;
        SHORT x, y, cx, cy;
        LONG ex, ey, ecx, ecy;
    };
    // Across is units * width / 4, up is units * height / 8, rounded to the nearest. With a height
    // of 13, one unit is 1.625 and becomes 2. The last row doubles 32767 to 65534, which a SHORT
    // cannot hold, so the result must be worked out in a wider type.
    const Case cases[] = {
        {{8, 16}, 30, 74, 195, 53, 60, 148, 390, 106},
        {{7, 15}, 4, 3, 60, 12, 7, 6, 105, 23},   // 4*7/4 = 7, 3*15/8 = 5.6 -> 6, 12*15/8 = 22.5 -> 23
        {{6, 13}, -4, -8, 0, 1, -6, -13, 0, 2},   // negative places round symmetrically
        {{8, 16}, 32767, 32767, 1, 1, 65534, 65534, 2, 2},
    };
    for (const Case& c : cases) {
        const platform::Rect r = platform::dialogUnitsToDevice(c.x, c.y, c.cx, c.cy, c.metrics);
        EXPECT_EQ(r.x, c.ex);
        EXPECT_EQ(r.y, c.ey);
        EXPECT_EQ(r.cx, c.ecx);
        EXPECT_EQ(r.cy, c.ecy);
    }
}

}  // namespace
