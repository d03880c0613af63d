/*
 * Checks the wording of a fatal error and the two ways of reporting it, on the console and in a
 * message box. Reporting ends the process, so those tests are death tests: a child process runs
 * the statement, and the parent compares its exit code and its standard error output with a
 * pattern. Whatever the statement sets up, such as the display, the reporting mode or the heap,
 * therefore stays in the child and does not reach other tests.
 */
#include "dialog/heap/fatal_error.h"

#include "dialog/heap/process_heap.h"
#include "platform/pmwin.h"
#include "tests/support/scripted_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(FatalErrorText, NumberInDecimalPlaceInUpperCaseHexNeitherWithLeadingZeros)
{
    struct Case {
        ULONG number;
        std::uintptr_t place;
        const char* ending;
    };
    // The rows cover the edges of the number format: 0x0000ABCD loses its leading zeros, a place
    // of 0 still prints one digit, and a twelve-digit place shows that nothing is cut to 32 bits.
    const Case cases[] = {
        {204, 0x1A2B, "Runtime error 204 at 1A2B"},
        {218, 0x0000ABCD, "Runtime error 218 at ABCD"},
        {5, 0, "Runtime error 5 at 0"},
        {204, 0xFFFFFFFFFFFFull, "Runtime error 204 at FFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        const std::string text = fatalErrorText(c.number, c.place);
        EXPECT_TRUE(text.ends_with(c.ending)) << text;
        EXPECT_GT(text.size(), std::string(c.ending).size()) << "a banner comes first";
    }
}

TEST(FatalError, OnTheConsoleEndsWithTheErrorNumber)
{
    // The error number doubles as the exit code; 204 and 218 both fit into the eight bits that a
    // POSIX exit status keeps.
    EXPECT_EXIT(reportFatalError(204, 0xBEEF), testing::ExitedWithCode(204),
                "Runtime error - Program terminated: .*Runtime error 204 at BEEF");
    // No place is passed here, so the pattern accepts any hexadecimal number.
    EXPECT_EXIT(raiseFatalError(218), testing::ExitedWithCode(218), "Runtime error 218 at [0-9A-F]+\n");
}

TEST(FatalError, PlaceIsAnOffsetIntoTheProgramNotALoadAddress)
{
    // A load address of a position-independent program has 12 hex digits;
    // an offset into this test program has far fewer.
    EXPECT_EXIT(raiseFatalError(204), testing::ExitedWithCode(204), "at [0-9A-F]{1,8}\n");
}

// In message-box mode the report beeps first, then shows the box; once the
// user confirms it, the heap, the queue and the anchor block are released and
// the process ends with the number.
TEST(FatalError, InAMessageBoxAfterTheBeepThenReleasesEverything)
{
    EXPECT_EXIT(
        {
            static testsupport::ScriptedDisplay display;
            display.install();
            const HAB anchor = WinInitialize(0);
            const HMQ queue = WinCreateMsgQueue(anchor, 0);
            recordPresentationHandles(anchor, queue);
            selectReportingMode(ReportingMode::messageBox);
            reserveProcessHeap();
            display.onFirstWait([](testsupport::ScriptedDisplay& shown) {
                // Runs when the box waits for input for the first time. The tone counted here must
                // therefore have sounded before the user could answer.
                const platform::WindowState* box = shown.frame();
                // Brackets around each window's text let the pattern demand that "Runtime error
                // 204 at 2A" ends the text of one single window.
                std::string texts;
                for (const auto& [handle, state] : shown.windows)
                    texts += "[" + state.text + "]";
                std::fprintf(stderr, "tones %zu %u/%u; box %s; texts %s\n", shown.tones.size(),
                             shown.tones.empty() ? 0 : shown.tones[0].frequencyHz,
                             shown.tones.empty() ? 0 : shown.tones[0].durationMs, box ? box->text.c_str() : "none",
                             texts.c_str());
                shown.pressKey(VK_NEWLINE);
            });
            std::atexit([] {
                // Printed while the process is exiting, so "released" and "closed" appear only if
                // the report let go of both before it called for the exit.
                std::fprintf(stderr, "heap %s, display %s\n", processHeapBase() ? "kept" : "released",
                             display.isOpen() ? "open" : "closed");
            });
            reportFatalError(204, 0x2A);
        },
        testing::ExitedWithCode(204),
        "tones 1 1200/200; box Runtime error - Program terminated; texts .*\\[[^]]*Runtime error 204 at 2A\\].*\n"
        "heap released, display closed");
}

}  // namespace
