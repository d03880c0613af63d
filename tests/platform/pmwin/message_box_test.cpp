// WinMessageBox: a small modal dialog on the display, stderr without one.
#include "tests/platform/pmwin/pmwin_fixture.h"

#include <string>

using namespace testsupport;

namespace {

using MessageBox = PmwinTest;

// Calls WinMessageBox with a scripted display, and with stderr captured where no box can be made.
// The call returns only when the box is gone, so the closing input is queued beforehand or comes
// from a callback that runs during the wait. That callback can use look to copy the box into a
// BoxSeen, which outlives the windows. MBID_OK is expected whichever way the box ends, even when
// it never appeared.
struct BoxSeen {
    std::string caption;
    std::string text;
    int buttons = 0;
    std::string buttonText;
    bool buttonFocused = false;
    bool frameShown = false;
};

// Takes the direct children of the frame and sorts them by kind. The button fields hold the last
// button met, so they describe the box's button only when buttons is 1. Without a frame the result
// keeps its defaults, and the caller's checks fail instead of a null pointer being followed.
BoxSeen look(const ScriptedDisplay& display)
{
    BoxSeen seen;
    const platform::WindowState* frame = display.frame();
    if (!frame)
        return seen;
    seen.caption = frame->text;
    seen.frameShown = display.isShown(frame->handle);
    for (const auto& [handle, state] : display.windows) {
        if (state.parent != frame->handle)
            continue;
        if (state.kind == platform::WindowKind::staticText)
            seen.text = state.text;
        if (state.kind == platform::WindowKind::pushButton) {
            ++seen.buttons;
            seen.buttonText = state.text;
            seen.buttonFocused = state.focused;
        }
    }
    return seen;
}

TEST_F(MessageBox, ShowsCaptionTextAndOneOkButton)
{
    BoxSeen seen;
    display.onFirstWait([&seen](ScriptedDisplay& d) {
        // Copied here, before the key, because nothing is left to look at once the call has
        // returned.
        seen = look(d);
        d.pressKey(VK_NEWLINE);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Runtime error 204 at 1F", "Runtime error - Program terminated",
                            0, MB_OK | MB_ICONQUESTION | MB_MOVEABLE),
              MBID_OK);
    EXPECT_EQ(seen.caption, "Runtime error - Program terminated");
    EXPECT_EQ(seen.text, "Runtime error 204 at 1F");
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.buttonText, "~OK");
    EXPECT_TRUE(seen.buttonFocused);
    EXPECT_TRUE(seen.frameShown);
    EXPECT_TRUE(display.windows.empty()) << "the box is gone when the call returns";
}

TEST_F(MessageBox, EndsWithOkHoweverItIsClosed)
{
    struct Ending {
        const char* name;
        std::function<void(ScriptedDisplay&)> end;
    };
    const Ending endings[] = {
        {"click", [](ScriptedDisplay& d) { d.clickId(MBID_OK); }},
        {"mnemonic", [](ScriptedDisplay& d) { d.typeCharacter(U'o'); }},
        {"escape", [](ScriptedDisplay& d) { d.pressKey(VK_ESC); }},
        {"close", [](ScriptedDisplay& d) { d.closeWindow(); }},
        {"lost", [](ScriptedDisplay& d) { d.loseDisplay(); }},
    };
    for (const Ending& ending : endings) {
        // Queued before the box exists; the box meets the event when it first waits.
        ending.end(display);
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, MB_OK), MBID_OK) << ending.name;
        // An event left over would reach the next box in this loop and end it in place of its own
        // input.
        EXPECT_EQ(display.pendingEvents(), 0u) << ending.name;
        EXPECT_TRUE(display.windows.empty()) << ending.name;
    }
}

TEST_F(MessageBox, OverAPopupLeavesThePopupAsItWas)
{
    const HWND popup = load();
    // Button 2 is not where loading puts the focus, so finding it there again shows that it was
    // restored and not merely set to the default.
    const HWND focus = control(popup, testButton2);
    WinSetFocus(HWND_DESKTOP, focus);
    // The key is meant for the box. It must press OK there and leave the popup's focused button
    // alone.
    display.pressKey(VK_NEWLINE);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, MB_OK), MBID_OK);
    EXPECT_TRUE(WinIsWindow(hab, popup));
    EXPECT_TRUE(display.isShown(popup));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focus) << "the focus comes back";
}

TEST_F(MessageBox, FallsBackToStderrWhenItCannotBeMade)
{
    // Refuses windows from the very first, so not even the frame can be made.
    display.failCreateFrom = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, MB_OK), MBID_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "caption: text\n");
    EXPECT_TRUE(display.windows.empty());
}

TEST(MessageBoxWithoutDisplay, WritesCaptionAndTextToStderr)
{
    ScriptedDisplay::installNoDisplay();
    EXPECT_EQ(WinInitialize(0), NULLHANDLE);
    struct Case {
        const char* text;
        const char* caption;
        const char* written;
    };
    // The colon and space appear only between a caption and a text. An empty caption leaves the
    // text alone on its line, and two null pointers give just the line end.
    const Case cases[] = {
        {"Runtime error 204 at 1F", "Runtime error - Program terminated",
         "Runtime error - Program terminated: Runtime error 204 at 1F\n"},
        {"no caption", "", "no caption\n"},
        {nullptr, nullptr, "\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, c.text, c.caption, 0, MB_OK), MBID_OK);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.written);
    }
}

TEST(MessageBoxWithoutDisplay, NeverWritesControlCharactersRaw)
{
    ScriptedDisplay::installNoDisplay();
    ::testing::internal::CaptureStderr();
    // Puts an escape sequence and a bell in the text and a carriage return in the caption, so both
    // strings have to be filtered.
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "clear\x1b[2J screen\a", "cap\rtion", 0, MB_OK);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
    EXPECT_EQ(written.find('\a'), std::string::npos) << written;
    EXPECT_EQ(written.find('\r'), std::string::npos) << written;
    // The ordinary words must survive: dropping the whole text would also pass the three checks
    // above.
    EXPECT_NE(written.find("screen"), std::string::npos) << written;
}

}  // namespace
