/*
 * Checks sleeping, beeping and ending the process, with a scripted display and without one. An
 * open display records sleeps and tones and supplies the clock; without one the calls take real
 * time. The exit tests run their statement in a child process, because DosExit ends its caller.
 */
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "tests/support/scripted_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// An open scripted display for the length of one test.
class OnScriptedDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        // The display is installed first so that WinInitialize finds it.
        display.install();
        anchor = WinInitialize(0);
        ASSERT_NE(anchor, NULLHANDLE);
    }
    void TearDown() override { WinTerminate(anchor); }

    testsupport::ScriptedDisplay display;
    HAB anchor = NULLHANDLE;
};

TEST_F(OnScriptedDisplay, SleepAndBeepRunOnTheDisplaysClock)
{
    const std::uint64_t start = display.clockMs;
    EXPECT_EQ(DosSleep(30000), NO_ERROR);
    EXPECT_EQ(DosBeep(1200, 200), NO_ERROR);
    ASSERT_EQ(display.sleeps.size(), 1u);
    EXPECT_EQ(display.sleeps[0].durationMs, 30000u);
    ASSERT_EQ(display.tones.size(), 1u);
    EXPECT_EQ(display.tones[0].frequencyHz, 1200u);
    EXPECT_EQ(display.tones[0].durationMs, 200u);
    EXPECT_GE(display.clockMs, start + 30000);
}

TEST_F(OnScriptedDisplay, BeepOutsideTheAudibleRangeIsRefused)
{
    // The accepted range is 0x25 to 0x7FFF, both ends included; 0x24 and 0x8000 lie just outside.
    // Refused beeps record no tone, hence the count of 2 below.
    for (ULONG frequency : {0u, 0x24u, 0x8000u, 0xFFFFFFFFu})
        EXPECT_EQ(DosBeep(frequency, 100), ERROR_INVALID_PARAMETER) << frequency;
    EXPECT_EQ(DosBeep(0x25, 1), NO_ERROR);
    EXPECT_EQ(DosBeep(0x7FFF, 1), NO_ERROR);
    EXPECT_EQ(display.tones.size(), 2u);
}

TEST(DosSleep, WithoutADisplayWaitsOnTheSystemClock)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosSleep(20), NO_ERROR);
    EXPECT_EQ(DosBeep(1200, 20), NO_ERROR);
    // Only the lower bound, 20 + 20 ms, is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST(DosExit, EndsTheProcessWithTheResultAfterFlushingOutput)
{
    // stderr is normally unbuffered; full buffering makes the text appear only if it is flushed on
    // exit. The buffer is static because the stream still uses it then.
    EXPECT_EXIT(
        {
            static char buffer[256];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("still buffered", stderr);
            DosExit(EXIT_PROCESS, 40);
        },
        testing::ExitedWithCode(40), "still buffered");
    EXPECT_EXIT(DosExit(EXIT_PROCESS, 0), testing::ExitedWithCode(0), "");
}

TEST(DosExit, ClosesTheDisplayFirst)
{
    // Being static, the display can be used by the captureless exit handler, which is registered
    // after its construction and so runs before its destruction.
    EXPECT_EXIT(
        {
            static testsupport::ScriptedDisplay display;
            display.install();
            WinInitialize(0);
            std::atexit([] { std::fputs(display.isOpen() ? "display open\n" : "display closed\n", stderr); });
            DosExit(EXIT_PROCESS, 20);
        },
        testing::ExitedWithCode(20), "display closed");
}

}  // namespace
