// The dialog object's life: binding to its window, the routing and its
// handled rules, a template that cannot be loaded, the teardown.
#include "tests/dialog/popup_fixture.h"

#include "dialog/dialog_framework.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "resources/program_icon.h"
#include "tests/support/case_name.h"

#include <algorithm>
#include <array>

namespace popuptest {
namespace {


// Gives the size of the list when the name does not occur, so a missing call compares as later
// than every call that is there.
std::size_t indexOf(const std::vector<calllog::Call>& calls, std::string_view name)
{
    const auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.name == name; });
    return static_cast<std::size_t>(it - calls.begin());
}

using PopupLifecycle = PopupFixture;

TEST_F(PopupLifecycle, LoadBindsTheObjectAndSubclassesTheWindow)
{
    PopupDialog* dialog = loadPopup();
    HWND window = NULLHANDLE;
    dialog->queryDialogWindow(window);
    ASSERT_NE(window, NULLHANDLE);
    EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), dialog);
    EXPECT_EQ(dialogUnderConstruction(), nullptr);

    const auto loads = calllog::named({"WinLoadDlg"});
    ASSERT_EQ(loads.size(), 1u);
    // Arguments are numbered as the wrapper logs them: parent, owner, window procedure, module,
    // template id, creation parameters. The procedure at index 2 is left unchecked.
    EXPECT_EQ(loads[0].args[0], HWND_DESKTOP);
    EXPECT_EQ(loads[0].args[1], NULLHANDLE);
    EXPECT_EQ(loads[0].args[3], NULLHANDLE);
    EXPECT_EQ(loads[0].args[4], DLG_POPUP);
    EXPECT_EQ(loads[0].args[5], 0u);
    // The user word is set, then the window subclassed, both after the load.
    const auto top = calllog::named({"WinLoadDlg", "WinSetWindowPtr", "WinSubclassWindow"});
    // Only calls at depth 0 count: the same functions may also be called inside WinLoadDlg, and
    // those entries would disturb the order compared here.
    std::vector<std::string> order;
    for (const auto& c : top)
        if (c.depth == 0) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"WinLoadDlg", "WinSetWindowPtr", "WinSubclassWindow"}));

    // After the subclassing the object still gets the window's messages.
    display.pressKey(VK_ESC);
    EXPECT_EQ(dialog->execute(), DID_CANCEL);
    // Starts as a value other than NULLHANDLE, so the check below passes only if the query really
    // writes the null handle.
    HWND after = 1;
    dialog->queryDialogWindow(after);
    EXPECT_EQ(after, NULLHANDLE);
    delete dialog;
}

TEST_F(PopupLifecycle, MissingTemplateShowsNothingAndNeverReadsTheCommandLine)
{
    // With an icon as its only entry, the table has no dialog template for DLG_POPUP, and the load
    // finds nothing.
    const std::array<platform::ResourceEntry, 1> iconOnly{{{RT_POINTER, ID_PROGRAM_ICON, resources::programIcon}}};
    platform::setProgramResources(iconOnly);
    // Each option would leave a trace if it were read: a time-out in the settings, a system-modal
    // call in the log, a tone on the display.
    commandLine(R"("Msg" /T:5 /SM /BELL)");
    PopupDialog* dialog = loadPopup();
    EXPECT_EQ(dialog->settings().title, "") << "setDefaults never ran";
    EXPECT_EQ(dialog->settings().timeoutSeconds, 0u);
    const ULONG result = dialog->execute();
    // The exact result is left open. What matters is that a caller cannot take it for a pressed
    // button or a time-out.
    EXPECT_NE(result, ID_BUTTON1);
    EXPECT_NE(result, ID_BUTTON2);
    EXPECT_NE(result, ID_BUTTON3);
    EXPECT_NE(result, RESULT_TIMEOUT);
    delete dialog;
    EXPECT_TRUE(display.created.empty());
    EXPECT_TRUE(display.tones.empty());
    EXPECT_TRUE(display.waits.empty()) << "the modal run returns at once";
    EXPECT_TRUE(calllog::named({"WinSetWindowPtr", "WinSubclassWindow", "WinStopTimer", "WinSetSysModalWindow"}).empty());
    const auto run = calllog::named({"WinProcessDlg", "WinDestroyWindow"});
    // Running and destroying are still attempted, one call each, and both are given the null
    // handle.
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].args[0], NULLHANDLE);
    EXPECT_EQ(run[1].args[0], NULLHANDLE);
}

// One command line and the teardown calls it must lead to.
struct TeardownRow {
    const char* name;
    const char* commandLine;
    bool stopsTimer;
    bool releasesSystemModal;
};

const TeardownRow teardownRows[] = {
    {"neither", R"("Msg" /B1:"A")", false, false},
    {"timeOut", R"("Msg" /B1:"A" /T:9)", true, false},
    {"systemModal", R"("Msg" /B1:"A" /SM)", false, true},
    {"both", R"("Msg" /B1:"A" /T:9 /SM)", true, true},
};

// Found by GoogleTest through the argument's namespace; without it a failing row would be printed
// as raw bytes.
void PrintTo(const TeardownRow& row, std::ostream* os) { *os << row.name; }

class PopupTeardown : public PopupFixture, public testing::WithParamInterface<TeardownRow> {};

TEST_P(PopupTeardown, UndoesOnlyWhatTheSetUpStartedAfterTheWindowIsGone)
{
    commandLine(GetParam().commandLine);
    PopupDialog* dialog = loadPopup();
    // Read before the run, because execute destroys the window and the expected WinStopTimer call
    // still names it.
    const HWND frame = display.frame()->handle;
    display.clickId(ID_BUTTON1);
    EXPECT_EQ(dialog->execute(), ID_BUTTON1);
    // Drops everything logged by the load and the run, so only the calls of the destructor remain.
    calllog::clear();
    delete dialog;

    const auto calls = calllog::named({"WinStopTimer", "WinSetSysModalWindow", "WinDestroyWindow"});
    std::vector<std::string> top;
    for (const auto& c : calls)
        if (c.depth == 0) top.push_back(calllog::describe({c})[0]);
    // Built in the order the destructor must keep: the timer is stopped before the system-modal
    // state is given up. For the row "both" the list has two entries, for "neither" it is empty.
    std::vector<std::string> expected;
    if (GetParam().stopsTimer)
        expected.push_back("WinStopTimer(" + std::to_string(anchorBlock) + ", " + std::to_string(frame) + ", 1)");
    if (GetParam().releasesSystemModal) expected.push_back("WinSetSysModalWindow(1, 0)");
    EXPECT_EQ(top, expected) << "the window was destroyed by execute; the base destructor finds none";
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), NULLHANDLE);
}

INSTANTIATE_TEST_SUITE_P(Settings, PopupTeardown, testing::ValuesIn(teardownRows), testsupport::caseName);

TEST_F(PopupLifecycle, ExecuteDestroysTheWindowBeforeTheDestructorRuns)
{
    commandLine(R"("Msg" /B1:"A" /T:9 /SM)");
    display.clickId(ID_BUTTON1);
    runPopup();
    const auto calls = calllog::named({"WinProcessDlg", "WinDestroyWindow", "WinStopTimer", "WinSetSysModalWindow"});
    std::vector<calllog::Call> top;
    // Nested calls are dropped so that the fixed positions below hold: run, destroy, stop the
    // timer, end the system-modal state.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(top), [](const auto& c) { return c.depth == 0; });
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].name, "WinProcessDlg");
    EXPECT_EQ(top[1].name, "WinDestroyWindow");
    EXPECT_LT(indexOf(top, "WinDestroyWindow"), indexOf(top, "WinStopTimer"));
    // Naming a window that is gone, both fail; that changes nothing.
    EXPECT_EQ(top[2].result, FALSE);
}

// Here execute never runs, so destroying the window falls to the destructor. /SM adds the
// system-modal state, which must not outlast the window either.
TEST_F(PopupLifecycle, DestroyingAnUnrunDialogDestroysItsWindow)
{
    commandLine(R"("Msg" /SM)");
    PopupDialog* dialog = loadPopup();
    const HWND frame = display.frame()->handle;
    delete dialog;
    EXPECT_FALSE(WinIsWindow(anchorBlock, frame));
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(PopupLifecycle, StaleHandlesAndMessagesToADestroyedWindowAreHarmless)
{
    PopupDialog* dialog = loadPopup();
    // This copy of the handle outlives the window, which execute destroys. Sending to it then
    // gives a null result, posting fails, and a modal run returns DID_ERROR.
    HWND window = NULLHANDLE;
    dialog->queryDialogWindow(window);
    display.pressKey(VK_ESC);
    dialog->execute();
    for (ULONG message : {WM_TIMER, WM_COMMAND, WM_INITDLG, WM_CONTROL, WM_CLOSE})
        EXPECT_EQ(WinSendMsg(window, message, MPFROMLONG(1), MPVOID), nullptr);
    EXPECT_FALSE(WinPostMsg(window, WM_TIMER, MPFROMLONG(1), MPVOID));
    EXPECT_EQ(WinProcessDlg(window), DID_ERROR);
    delete dialog;
}

TEST_F(PopupLifecycle, TimerBeforeTheModalRunEndsThePopupOnlyOnceItRuns)
{
    // A time-out that expires while the set-up still rings the bell.
    commandLine(R"("Msg" /B1:"A" /T:1 /BELL)");
    PopupDialog* dialog = loadPopup();
    // Moves the virtual clock 5000 ms on, well past the 1000 ms of /T:1, while no modal loop is
    // running. The time-out has to be kept until execute can act on it.
    display.clockMs += 5000;
    EXPECT_EQ(dialog->execute(), RESULT_TIMEOUT);
    delete dialog;
}

// --- the routing, on a dialog with no window --------------------------------

// Records which handler ran and whether the default processing followed.
class RoutingProbe : public ModalDialog {
public:
    RoutingProbe() = default;
    // The handlers that ran, in order of their calls.
    std::vector<std::string> trace;
    // Makes onControl mark the message as handled, which must keep the default processing from
    // following.
    bool answerControl = false;

    // Stands in for the base's version without calling it. 99 is a result that no handler here
    // gives, so finding it proves that the default processing had the last word.
    void defaultProcessing(DialogMessage& message) override
    {
        trace.push_back("default");
        message.handled = true;
        message.result = MRFROMLONG(99);
    }
    void onControl(DialogMessage& message) override
    {
        trace.push_back("onControl");
        if (answerControl) {
            message.handled = true;
            message.result = MRFROMLONG(7);
        }
    }
    void onCommand(DialogMessage& message) override
    {
        trace.push_back("onCommand");
        // The base's handler is expected to leave this message unhandled, so that "default"
        // follows in the trace.
        ModalDialog::onCommand(message);
    }
    // Only records the call: the handle dispatched in these tests belongs to no window that could
    // be moved.
    void centreOnParent(HWND) override { trace.push_back("centre"); }
};

// Its own table lacks WM_COMMAND: the base's row is not consulted.
class NarrowProbe : public RoutingProbe {
protected:
    // The returned span merely points at the rows, so the array has to be static; a local one
    // would be gone by the time the caller reads it.
    std::span<const RoutingRow> routingTable() const override
    {
        // Though the row names ModalDialog::onControl, a call through a pointer to a virtual
        // member reaches the override, which is why the probe's trace shows it.
        static const RoutingRow rows[] = {{WM_CONTROL, &ModalDialog::onControl}};
        return rows;
    }
};

// The trace must match in full, so a handler that runs too often or in the wrong order fails as
// well.
struct RoutingRowCase {
    const char* name;
    bool narrow;
    ULONG message;
    bool answerControl;
    std::vector<std::string> trace;
    ULONG result;
};

// Read a row as message in, trace and result out. WM_CONTROL left unanswered passes through
// onControl to the default and gives 99; answered, it stops at onControl with 7. With the narrow
// table WM_COMMAND goes straight to the default, although the base's table would route it to
// onCommand.
const RoutingRowCase routingCases[] = {
    {"initDialogAnswersTrueAlone", false, WM_INITDLG, false, {"centre"}, TRUE},
    {"controlThenDefault", false, WM_CONTROL, false, {"onControl", "default"}, 99},
    {"controlAnswered", false, WM_CONTROL, true, {"onControl"}, 7},
    {"commandGoesToDefault", false, WM_COMMAND, false, {"onCommand", "default"}, 99},
    {"unroutedGoesToDefault", false, WM_TIMER, false, {"default"}, 99},
    {"tableCompleteInItself", true, WM_COMMAND, false, {"default"}, 99},
    {"narrowTableStillRoutesItsRows", true, WM_CONTROL, true, {"onControl"}, 7},
};

void PrintTo(const RoutingRowCase& row, std::ostream* os) { *os << row.name; }

class DialogRouting : public PopupFixture, public testing::WithParamInterface<RoutingRowCase> {};

TEST_P(DialogRouting, HandlerAndDefaultProcessingAsTheRowsSay)
{
    const RoutingRowCase& c = GetParam();
    RoutingProbe* probe = c.narrow ? new NarrowProbe : new RoutingProbe;
    probe->answerControl = c.answerControl;
    // Dispatches directly, with no window behind 12345; the probe's overrides of centring and
    // default processing make that possible.
    const MRESULT result = probe->dispatchMessage(12345, c.message, MPFROMLONG(1), MPVOID);
    EXPECT_EQ(probe->trace, c.trace);
    EXPECT_EQ(LONGFROMMR(result), c.result);
    delete probe;
}

INSTANTIATE_TEST_SUITE_P(Messages, DialogRouting, testing::ValuesIn(routingCases), testsupport::caseName);

TEST_F(PopupLifecycle, DialogStorageComesZeroedFromTheProcessHeap)
{
    // Storage reused from a released object reads as zero again.
    PopupDialog* first = loadPopup();
    display.pressKey(VK_ESC);
    first->execute();
    delete first;
    // With no resources the second load fails before any setting is filled in, so the fields read
    // below show what the storage held when the object was made.
    platform::setProgramResources({});
    PopupDialog* second = loadPopup();
    EXPECT_EQ(second->settings().messageText, "");
    EXPECT_EQ(second->settings().title, "");
    EXPECT_EQ(second->settings().ringBell, 0);
    delete second;
}

}  // namespace
}  // namespace popuptest
