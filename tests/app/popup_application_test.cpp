// The program from its application object to its exit code, in-process on
// the scripted display; the process exit and the fatal error as death tests.
#include "app/exit_status.h"
#include "app/main_sequence.h"
#include "app/popup_application.h"
#include "dialog/heap/fatal_error.h"
#include "dialog/heap/process_heap.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "resources/program_icon.h"
#include "tests/dialog/popup_fixture.h"
#include "tests/support/case_name.h"

#include <array>
#include <cstdio>
#include <functional>

namespace popuptest {
namespace {

using testsupport::ScriptedDisplay;

// Lets the icon be found but not the dialog template.
const std::array<platform::ResourceEntry, 1> iconOnly{{{RT_POINTER, ID_PROGRAM_ICON, resources::programIcon}}};

struct EndingRow {
    const char* name;
    const char* commandLine;
    // Scripts the display before the program runs; an empty function leaves the popup to its
    // time-out.
    std::function<void(ScriptedDisplay&)> input;
    int exitCode;
};

// Buttons 1 to 3 give 10, 20 and 30 and the time-out 40; Esc, closing and losing the display give
// 0. The last two rows give 20 because the parser supplies "~OK" as the second button when the
// command line names none.
const EndingRow endingRows[] = {
    {"button1", R"("Msg" /B1:"~A" /B2:"~B" /B3:"~C")", [](ScriptedDisplay& d) { d.clickId(ID_BUTTON1); }, 10},
    {"button2", R"("Msg" /B1:"~A" /B2:"~B" /B3:"~C")", [](ScriptedDisplay& d) { d.typeCharacter(U'b'); }, 20},
    {"button3", R"("Msg" /B1:"~A" /B2:"~B" /B3:"~C")", [](ScriptedDisplay& d) { d.clickId(ID_BUTTON3); }, 30},
    {"timeOut", R"("Msg" /B1:"~A" /T:30)", [](ScriptedDisplay&) {}, 40},
    {"esc", R"("Msg" /B1:"~A" /T:30)", [](ScriptedDisplay& d) { d.pressKey(VK_ESC); }, 0},
    {"closed", R"("Msg" /B1:"~A")", [](ScriptedDisplay& d) { d.closeWindow(); }, 0},
    {"displayLost", R"("Msg" /B1:"~A")", [](ScriptedDisplay& d) { d.loseDisplay(); }, 0},
    {"loneOk", R"("Msg")", [](ScriptedDisplay& d) { d.pressKey(VK_NEWLINE); }, 20},
    {"usage", "", [](ScriptedDisplay& d) { d.pressKey(VK_SPACE); }, 20},
};

// GoogleTest finds this by the row's type and prints the name in place of the raw bytes.
void PrintTo(const EndingRow& row, std::ostream* os) { *os << row.name; }

class PopupEnding : public PopupFixture, public testing::WithParamInterface<EndingRow> {};

TEST_P(PopupEnding, ExitStatusSaysHowThePopupEnded)
{
    commandLine(GetParam().commandLine);
    GetParam().input(display);
    runPopupApplication();
    EXPECT_EQ(exitStatus, GetParam().exitCode);
}

// Goes through the real process exit, so it must run in a child process; the empty pattern accepts
// whatever the child prints.
TEST_P(PopupEnding, ProcessEndsWithTheExitStatus)
{
    // The child starts the test binary anew and runs this test up to the exit statement, so the
    // command line and the input are set up there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    commandLine(GetParam().commandLine);
    GetParam().input(display);
    EXPECT_EXIT(runMainSequence(), testing::ExitedWithCode(GetParam().exitCode), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, PopupEnding, testing::ValuesIn(endingRows), testsupport::caseName);

using PopupApplicationRun = PopupFixture;

TEST_F(PopupApplicationRun, MissingTemplateExitsWithZeroShowingNothing)
{
    platform::setProgramResources(iconOnly);
    commandLine(R"("Msg" /B1:"~A" /T:1)");
    runPopupApplication();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(display.created.empty());
    EXPECT_TRUE(display.waits.empty());
}

TEST_F(PopupApplicationRun, NoDisplayExitsWithZero)
{
    // The start-up found no display: no anchor block, no queue, no template window.
    WinDestroyMsgQueue(messageQueue);
    // The queue goes before the anchor block it belongs to; the display is taken away after both,
    // and only then are new handles requested.
    WinTerminate(anchorBlock);
    testsupport::ScriptedDisplay::installNoDisplay();
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    commandLine(R"("Msg" /B1:"~A")");
    runPopupApplication();
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(PopupApplicationRun, ApplicationRecordIsGoneAfterTheRun)
{
    commandLine(R"("Msg" /B1:"~A")");
    display.clickId(ID_BUTTON1);
    runPopupApplication();
    EXPECT_EQ(exitStatus, 10);
    EXPECT_EQ(Application::current(), nullptr);
}

// A heap too small for the dialog object: fatal error 204 with its message box.
TEST_F(PopupApplicationRun, FailedHeapRequestEndsWithTheMessageBoxAnd204)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    commandLine(R"("Msg" /B1:"~A")");
    // Called only in the child, so the replaced heap does not reach other tests. The reporting
    // mode and the handles are set first, to be in place when the heap request fails.
    auto runWithSmallHeap = [this] {
        selectReportingMode(ReportingMode::messageBox);
        recordPresentationHandles(anchorBlock, messageQueue);
        releaseProcessHeap();
        reserveProcessHeap(1024);
        // The parent can match only the child's stderr, so the text of the frame shown at the
        // first wait is printed there.
        display.onFirstWait([](ScriptedDisplay& d) {
            std::fprintf(stderr, "shown: %s\n", d.frame() ? d.frame()->text.c_str() : "nothing");
        });
        runMainSequence();
    };
    EXPECT_EXIT(runWithSmallHeap(), testing::ExitedWithCode(204), "shown: Runtime error - Program terminated");
}

}  // namespace
}  // namespace popuptest
