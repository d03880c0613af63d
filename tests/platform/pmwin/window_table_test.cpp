// The window table: stale handles, destruction order, relations, words,
// texts, presentation parameters and the system-modal window.
#include "platform/doscalls.h"
#include "tests/platform/pmwin/pmwin_fixture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace testsupport;

namespace {

using WindowTable = PmwinTest;
using SystemModalWindow = PmwinTest;
using AnchorBlocks = PmwinTest;
using PresentationFont = PmwinTest;

// Calls the window functions against a scripted display that records what it is told, so the tests
// can compare the layer's own answers with what reached the display. The fixture supplies the
// anchor block, the queue and the display, and load makes the test dialog in it. The lifetime
// tests near the end work without the fixture, because they initialize and terminate the layer
// themselves. This first test destroys a dialog and then tries its handles, and two that name no
// window, on every call in a table.
TEST_F(WindowTable, EveryCallWithAStaleHandleFailsAndChangesNothing)
{
    const HWND dialog = load();
    const HWND button = control(dialog, testButton1);
    ASSERT_TRUE(WinDestroyWindow(dialog));
    // Counted after the destruction, so that only updates caused by the stale calls make a
    // difference.
    const std::size_t updatesBefore = display.updates.size();

    char buffer[16] = "untouched";
    SWP swp{};
    int object = 0;
    // Each call reports failure in its own way, such as FALSE, 0, nullptr, NULLHANDLE or
    // DID_ERROR. The lambda turns that into true for "failed".
    struct Call {
        const char* name;
        std::function<bool(HWND)> failed;
    };
    // The WinDefDlgProc entry returns true whatever happens, since its result isn't judged. It is
    // there to show that the call returns, and that the checks after the loop still hold.
    const std::vector<Call> calls = {
        {"WinSendMsg", [](HWND h) { return WinSendMsg(h, WM_COMMAND, MPFROMSHORT(1), MPVOID) == nullptr; }},
        {"WinPostMsg", [](HWND h) { return !WinPostMsg(h, WM_COMMAND, MPFROMSHORT(1), MPVOID); }},
        {"WinProcessDlg", [](HWND h) { return WinProcessDlg(h) == DID_ERROR; }},
        {"WinDismissDlg", [](HWND h) { return !WinDismissDlg(h, 1); }},
        {"WinDestroyWindow", [](HWND h) { return !WinDestroyWindow(h); }},
        {"WinSubclassWindow", [](HWND h) { return WinSubclassWindow(h, &WinDefDlgProc) == nullptr; }},
        {"WinWindowFromID", [](HWND h) { return WinWindowFromID(h, testButton1) == NULLHANDLE; }},
        {"WinQueryWindow", [](HWND h) { return WinQueryWindow(h, QW_PARENT) == NULLHANDLE; }},
        {"WinIsWindow", [this](HWND h) { return !WinIsWindow(hab, h); }},
        {"WinIsWindowVisible", [](HWND h) { return !WinIsWindowVisible(h); }},
        {"WinShowWindow", [](HWND h) { return !WinShowWindow(h, TRUE); }},
        {"WinQueryWindowPos", [&swp](HWND h) { return !WinQueryWindowPos(h, &swp); }},
        {"WinSetWindowPos", [](HWND h) { return !WinSetWindowPos(h, HWND_TOP, 1, 2, 3, 4, SWP_MOVE | SWP_SIZE); }},
        {"WinSetWindowULong", [](HWND h) { return !WinSetWindowULong(h, QWL_STYLE, 0); }},
        {"WinQueryWindowULong", [](HWND h) { return WinQueryWindowULong(h, QWL_STYLE) == 0; }},
        {"WinSetWindowPtr", [&object](HWND h) { return !WinSetWindowPtr(h, QWL_USER, &object); }},
        {"WinQueryWindowPtr", [](HWND h) { return WinQueryWindowPtr(h, QWL_USER) == nullptr; }},
        {"WinSetWindowText", [](HWND h) { return !WinSetWindowText(h, "x"); }},
        {"WinQueryWindowText", [&buffer](HWND h) { return WinQueryWindowText(h, 16, buffer) == 0; }},
        {"WinSetDlgItemText", [](HWND h) { return !WinSetDlgItemText(h, testButton1, "x"); }},
        {"WinSetFocus", [](HWND h) { return !WinSetFocus(HWND_DESKTOP, h); }},
        {"WinSetPresParam", [](HWND h) { return !WinSetPresParam(h, PP_FONTNAMESIZE, 8, const_cast<char*>("12.Helv")); }},
        {"WinSetSysModalWindow", [](HWND h) { return !WinSetSysModalWindow(HWND_DESKTOP, h); }},
        {"WinStartTimer", [this](HWND h) { return WinStartTimer(hab, h, 1, 1000) == 0; }},
        {"WinStopTimer", [this](HWND h) { return !WinStopTimer(hab, h, 1); }},
        {"WinDefDlgProc", [](HWND h) { WinDefDlgProc(h, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0), MPFROM2SHORT(0, VK_NEWLINE)); return true; }},
    };
    // The four handles are a destroyed frame, a control that went with its frame, a number that
    // was not handed out here, and the null handle.
    for (HWND stale : {dialog, button, HWND(0xDEADBEEF), HWND(NULLHANDLE)})
        for (const Call& call : calls) {
            // NULLHANDLE is a valid answer to these two: no focus, no system-modal window.
            const std::string name = call.name;
            if (stale == NULLHANDLE && (name == "WinSetFocus" || name == "WinSetSysModalWindow"))
                continue;
            EXPECT_TRUE(call.failed(stale)) << call.name << " with " << stale;
        }
    // WinQueryWindowText must not even write a terminating NUL for a stale handle, or the buffer
    // would read as empty.
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(display.updates.size(), updatesBefore);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(WindowTable, HandlesAreNeverReused)
{
    std::vector<HWND> seen;
    // Destroying each dialog before loading the next gives the table the chance to hand out a
    // freed handle again.
    for (int i = 0; i < 3; ++i) {
        const HWND dialog = load();
        seen.push_back(dialog);
        seen.push_back(control(dialog, testButton1));
        WinDestroyWindow(dialog);
    }
    seen.push_back(hab);
    seen.push_back(hmq);
    // Sorting puts equal handles side by side, so adjacent_find finds any repeat among the eight:
    // two from each of three rounds, the anchor block and the queue.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    // The reserved values mean something special as arguments, so a real window with such a handle
    // could not be addressed.
    for (HWND reserved : {HWND_DESKTOP, HWND_TOP, HWND_BOTTOM})
        EXPECT_EQ(std::count(seen.begin(), seen.end(), reserved), 0);
}

// Shared by the two procedures below. A window procedure is a plain function pointer and can't
// carry state of its own.
std::vector<HWND> destroyOrder;
PFNWP originalButtonProcedure = nullptr;

// Notes the frame's destruction and passes every message on, so the dialog otherwise behaves as
// usual.
MRESULT recordDestroy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_DESTROY)
        destroyOrder.push_back(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Passes on to the procedure the button had before, not to WinDefDlgProc, so that the button keeps
// its own behaviour.
MRESULT recordButtonDestroy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_DESTROY)
        destroyOrder.push_back(hwnd);
    return originalButtonProcedure(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTable, DestroyingAFrameDestroysItsControlsFirst)
{
    // The list is global and would keep the handles of an earlier run in the same process.
    destroyOrder.clear();
    const HWND dialog = load(testDialog(), &recordDestroy);
    const HWND button = control(dialog, testButton2);
    // The old procedure has to be stored before the button gets its next message, because
    // recordButtonDestroy calls it without a check.
    originalButtonProcedure = WinSubclassWindow(button, &recordButtonDestroy);
    ASSERT_TRUE(originalButtonProcedure);
    ASSERT_TRUE(WinDestroyWindow(dialog));
    // Only the second button and the frame record themselves, so the list has two entries although
    // the other controls are destroyed too.
    EXPECT_EQ(destroyOrder, (std::vector<HWND>{button, dialog}));
    EXPECT_TRUE(display.windows.empty());
    EXPECT_EQ(display.destroyed.back(), dialog);
    EXPECT_FALSE(WinIsWindow(hab, button));
}

TEST_F(WindowTable, DestroyingAControlLeavesTheRest)
{
    const HWND dialog = load();
    const HWND button = control(dialog, testButton2);
    WinSetFocus(HWND_DESKTOP, button);
    ASSERT_TRUE(WinDestroyWindow(button));
    EXPECT_EQ(control(dialog, testButton2), NULLHANDLE);
    EXPECT_NE(control(dialog, testButton3), NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE) << "the focus went with the window";
    // The neighbours are joined again: with button 2 gone, button 3 directly follows button 1.
    EXPECT_EQ(WinQueryWindow(control(dialog, testButton1), QW_NEXT), control(dialog, testButton3));
}

TEST_F(WindowTable, RelationsAndPositions)
{
    const HWND dialog = load();
    const HWND first = control(dialog, testButton1);
    EXPECT_EQ(WinQueryWindow(dialog, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(first, QW_PARENT), dialog);
    // The order among siblings is the template's: the first item is on top and the last, the
    // message, at the bottom.
    EXPECT_EQ(WinQueryWindow(dialog, QW_TOP), first);
    EXPECT_EQ(WinQueryWindow(dialog, QW_BOTTOM), control(dialog, testMessage));
    EXPECT_EQ(WinQueryWindow(first, QW_PREV), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(first, QW_NEXT), control(dialog, testButton2));

    // Changed after the dialog was loaded, so the query below must ask for the desktop's present
    // size instead of one remembered from the start.
    display.desktop = {100, 50, 1280, 1024};
    SWP desktop{};
    ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &desktop));
    EXPECT_EQ(desktop.x, 100);
    EXPECT_EQ(desktop.cx, 1280);
    EXPECT_EQ(desktop.cy, 1024);

    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(dialog, &swp));
    // Handing the query's flags back keeps size and place as they are.
    ASSERT_TRUE(WinSetWindowPos(dialog, swp.hwndInsertBehind, 500, 400, swp.cx, swp.cy, swp.fl));
    EXPECT_EQ(display.window(dialog)->rect.x, 500);
    EXPECT_EQ(display.window(dialog)->rect.y, 400);
    EXPECT_EQ(display.window(dialog)->rect.cx, swp.cx);
    // Without SWP_MOVE the place stays.
    ASSERT_TRUE(WinSetWindowPos(dialog, HWND_TOP, 1, 1, 0, 0, 0));
    // The call passed 1 as x but no SWP_MOVE, so the 500 set before remains.
    EXPECT_EQ(display.window(dialog)->rect.x, 500);
    EXPECT_FALSE(WinQueryWindowPos(dialog, nullptr));
}

TEST_F(WindowTable, ActivationAskedWhileHiddenHappensWhenShown)
{
    // Without WS_VISIBLE in the frame style the dialog is loaded hidden.
    const HWND dialog = load(testDialog(FS_DLGBORDER));
    ASSERT_TRUE(WinSetWindowPos(dialog, HWND_TOP, 10, 10, 0, 0, SWP_MOVE | SWP_ACTIVATE));
    // The request is kept back, not lost: the display hears nothing until the window is shown.
    EXPECT_TRUE(display.activations.empty());
    WinShowWindow(dialog, TRUE);
    EXPECT_EQ(display.activations, std::vector<HWND>{dialog});
    // The first showing used up the request, so hiding and showing again must not take the
    // activation a second time.
    WinShowWindow(dialog, FALSE);
    WinShowWindow(dialog, TRUE);
    EXPECT_EQ(display.activations.size(), 1u) << "once per request";
}

TEST_F(WindowTable, VisibilityOfAControlDependsOnItsFrame)
{
    const HWND dialog = load(testDialog(FS_DLGBORDER));
    const HWND button = control(dialog, testButton1);
    // The button has WS_VISIBLE itself, yet it doesn't count as visible while its frame is hidden.
    EXPECT_FALSE(WinIsWindowVisible(button));
    WinShowWindow(dialog, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(button));
    WinShowWindow(button, FALSE);
    EXPECT_FALSE(WinIsWindowVisible(button));
    // Hiding the button changes the button's own state only; the frame stays shown.
    EXPECT_FALSE(display.window(button)->visible);
    EXPECT_TRUE(display.isShown(dialog));
}

TEST_F(WindowTable, WindowWordsAndStyle)
{
    const HWND dialog = load();
    const HWND message = control(dialog, testMessage);
    // A heap object gives a real address of full width, which would not survive being stored in 32
    // bits.
    auto object = std::make_unique<int>(5);
    ASSERT_TRUE(WinSetWindowPtr(dialog, QWL_USER, object.get()));
    EXPECT_EQ(WinQueryWindowPtr(dialog, QWL_USER), object.get()) << "a full pointer, not 32 bits of it";
    // The style is a number, not a pointer, so its index is refused for pointers.
    EXPECT_FALSE(WinSetWindowPtr(dialog, QWL_STYLE, object.get()));

    const ULONG style = WinQueryWindowULong(message, QWL_STYLE);
    EXPECT_EQ(style, WS_VISIBLE | WS_GROUP | DT_WORDBREAK | SS_TEXT);
    ASSERT_TRUE(WinSetWindowULong(message, QWL_STYLE, style | DT_CENTER));
    // A style changed after loading has to reach the display as well, not only the layer's own
    // record.
    EXPECT_EQ(display.window(message)->style, style | DT_CENTER);
    EXPECT_FALSE(WinSetWindowULong(message, 12345, 1));
}

TEST_F(WindowTable, TextsGoToTheDisplayWhole)
{
    const HWND dialog = load();
    // The title mixes byte values above 0x7F, which must arrive unchanged: the layer neither
    // converts nor drops them.
    ASSERT_TRUE(WinSetWindowText(dialog, "Title \xC3\xA4 \x84"));
    EXPECT_EQ(display.window(dialog)->text, "Title \xC3\xA4 \x84") << "bytes as they are";
    ASSERT_TRUE(WinSetDlgItemText(dialog, testButton2, "~Yes"));
    EXPECT_EQ(display.window(control(dialog, testButton2))->text, "~Yes");
    // No control has the id 4242, so the call fails instead of touching another window.
    EXPECT_FALSE(WinSetDlgItemText(dialog, 4242, "x"));
    // A null text counts as an empty one and clears the title.
    ASSERT_TRUE(WinSetWindowText(dialog, nullptr));
    EXPECT_EQ(display.window(dialog)->text, "");

    WinSetWindowText(dialog, "abcdef");
    char buffer[4];
    // The count includes the NUL: a buffer of 4 takes three characters of "abcdef" and the
    // terminator, and the result is the 3 copied.
    EXPECT_EQ(WinQueryWindowText(dialog, 4, buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(WinQueryWindowText(dialog, 0, buffer), 0);
}

TEST_F(WindowTable, FocusChangesReachTheDisplayForBothWindows)
{
    const HWND dialog = load();
    const HWND one = control(dialog, testButton1);
    const HWND three = control(dialog, testButton3);
    WinSetFocus(HWND_DESKTOP, one);
    WinSetFocus(HWND_DESKTOP, three);
    // Moving the focus takes two updates, one for the window that loses it and one for the window
    // that gains it. Without the first, the display would show two focused buttons.
    EXPECT_FALSE(display.window(one)->focused);
    EXPECT_TRUE(display.window(three)->focused);
    EXPECT_FALSE(WinSetFocus(dialog, one)) << "the first argument is the desktop";
    // The refused call leaves the focus where it was.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), three);
}

TEST_F(SystemModalWindow, FollowsTheDisplay)
{
    const HWND dialog = load();
    EXPECT_FALSE(WinSetSysModalWindow(dialog, dialog)) << "the first argument is the desktop";
    ASSERT_TRUE(WinSetSysModalWindow(HWND_DESKTOP, dialog));
    EXPECT_EQ(display.systemModalWindow(), dialog);
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), dialog);
    // NULLHANDLE as the window is the way to release the system-modal state, so the call succeeds.
    ASSERT_TRUE(WinSetSysModalWindow(HWND_DESKTOP, NULLHANDLE));
    EXPECT_EQ(display.systemModalWindow(), NULLHANDLE);

    // Destroying the system-modal window releases the grab with it, and the
    // later release names nothing the display must hear about again.
    WinSetSysModalWindow(HWND_DESKTOP, dialog);
    WinDestroyWindow(dialog);
    // Set, released, set again, and released by the destruction: four changes, the last without a
    // call of its own.
    EXPECT_EQ(display.systemModalChanges, (std::vector<HWND>{dialog, NULLHANDLE, dialog, NULLHANDLE}));
    EXPECT_FALSE(WinSetSysModalWindow(HWND_DESKTOP, dialog));
    WinSetSysModalWindow(HWND_DESKTOP, NULLHANDLE);
    // Neither naming the destroyed dialog nor releasing what is already released adds a fifth
    // change.
    EXPECT_EQ(display.systemModalChanges.size(), 4u);
}

TEST_F(SystemModalWindow, FailsWhenTheDisplayRefuses)
{
    const HWND dialog = load();
    display.refuseSystemModal = true;
    EXPECT_FALSE(WinSetSysModalWindow(HWND_DESKTOP, dialog));
    // The layer must not record a window as system-modal when the display refused it, or its
    // answer would differ from the real state.
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(AnchorBlocks, OneQueueEachAndNoStrayHandles)
{
    // The fixture has already made a queue, so a second one on the same thread is refused.
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE) << "one queue per thread";
    EXPECT_EQ(WinCreateMsgQueue(0xDEAD, 0), NULLHANDLE);
    EXPECT_FALSE(WinDestroyMsgQueue(0xDEAD));
    EXPECT_FALSE(WinTerminate(0xDEAD));
    EXPECT_FALSE(WinTerminate(hmq)) << "a queue is no anchor block";
    // The refused calls before this must have left the anchor block usable: a dialog can still be
    // loaded and its handle is valid.
    EXPECT_TRUE(WinIsWindow(hab, load()));
}

// Terminates with a dialog still loaded and system-modal, so the layer has to clean up windows and
// display without the program destroying anything first.
TEST(WindowLayerLifetime, LastTerminateDropsWindowsAndClosesTheDisplay)
{
    ScriptedDisplay display;
    display.install();
    const HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    const auto bytes = buildTemplate(testDialog());
    const HWND dialog = platform::loadDialogFromTemplate(bytes, HWND_DESKTOP, NULLHANDLE, nullptr, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    WinSetSysModalWindow(HWND_DESKTOP, dialog);
    EXPECT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(display.isOpen());
    EXPECT_FALSE(WinIsWindow(hab, dialog));
    EXPECT_FALSE(WinTerminate(hab)) << "released already";
    // Even with the layer shut down, a message to an old handle returns null.
    EXPECT_EQ(WinSendMsg(dialog, WM_CLOSE, MPVOID, MPVOID), nullptr);
}

// The display is handed the program's icon when it is opened, and nothing
// when the program has none: it never looks the icon up itself.
platform::DisplayOpenData openedWith;

// Keeps the data for the test and returns no display, so that WinInitialize fails and no window
// layer is left running.
std::unique_ptr<platform::Display> recordOpening(const platform::DisplayOpenData& data)
{
    openedWith = data;
    return nullptr;
}

TEST(WindowLayerLifetime, TheDisplayIsOpenedWithTheProgramsIcon)
{
    static const std::uint8_t icon[] = {'B', 'A', 1, 2, 3};
    // The entry only refers to the icon's bytes, and the layer is given a span of this local
    // array. Both must outlive their use as program resources.
    const platform::ResourceEntry withIcon[] = {{RT_POINTER, 1, icon}};
    ScriptedDisplay::installNoDisplay();
    platform::setDisplayOpener(&recordOpening);
    for (const bool hasIcon : {true, false}) {
        platform::setProgramResources(hasIcon ? std::span<const platform::ResourceEntry>(withIcon)
                                              : std::span<const platform::ResourceEntry>());
        // Cleared so that the second round doesn't look at the icon recorded in the first.
        openedWith = {};
        EXPECT_EQ(WinInitialize(0), NULLHANDLE) << "the opener opened nothing";
        if (hasIcon) {
            // Compares addresses, not contents: the display is handed the program's own bytes, not
            // a copy.
            EXPECT_EQ(openedWith.icon.data(), icon);
            EXPECT_EQ(openedWith.icon.size(), sizeof icon);
        } else {
            EXPECT_TRUE(openedWith.icon.empty());
        }
    }
    // Opener and resources outlast the test, so both are reset here; later tests must not meet
    // this opener or a span into an array that is gone.
    platform::setDisplayOpener(nullptr);
    platform::setProgramResources({});
}

// --- fonts ------------------------------------------------------------------------

TEST_F(PresentationFont, FontTextIsReadWithinItsByteCount)
{
    const HWND message = control(load(), testMessage);
    // Exactly the counted bytes, no NUL: a read beyond them is a fault.
    const char text[] = "12.Helv";
    auto exact = std::make_unique<char[]>(7);
    std::memcpy(exact.get(), text, 7);
    // The count of 7 covers "12.Helv" without a NUL, so the count alone has to end the text.
    ASSERT_TRUE(WinSetPresParam(message, PP_FONTNAMESIZE, 7, exact.get()));
    ASSERT_TRUE(display.window(message)->font);
    EXPECT_EQ(display.window(message)->font->face, "Helv");

    // A count shorter than the text cuts it; the NUL ends it before the count.
    ASSERT_TRUE(WinSetPresParam(message, PP_FONTNAMESIZE, 4, const_cast<char*>("10.Courier")));
    EXPECT_EQ(display.window(message)->font->face, "C");
    // The count of 64 is larger than the literal, so reading must stop at the NUL after "9.Helv".
    // The ".Bold" behind it is not seen, and the font stays plain.
    ASSERT_TRUE(WinSetPresParam(message, PP_FONTNAMESIZE, 64, const_cast<char*>("9.Helv\0.Bold")));
    EXPECT_EQ(display.window(message)->font->face, "Helv");
    EXPECT_FALSE(display.window(message)->font->bold);
}

TEST_F(PresentationFont, UnusableFontKeepsTheControlsFont)
{
    const HWND message = control(load(), testMessage);
    ASSERT_TRUE(WinSetPresParam(message, PP_FONTNAMESIZE, 8, const_cast<char*>("12.Helv")));
    // Drops the request of the good font, so that the counts below cover only the refused ones.
    display.fontRequests.clear();

    EXPECT_FALSE(WinSetPresParam(message, PP_FONTNAMESIZE, 5, const_cast<char*>("Helv")));
    EXPECT_TRUE(display.fontRequests.empty()) << "a text without a point size never reaches the display";
    // This text parses, so it does reach the display, which then refuses the face. That is the one
    // request counted below.
    display.fontAcceptor = [](const platform::FontRequest& font) { return font.face != "Nonesuch"; };
    EXPECT_FALSE(WinSetPresParam(message, PP_FONTNAMESIZE, 12, const_cast<char*>("12.Nonesuch")));
    EXPECT_EQ(display.fontRequests.size(), 1u);
    // A zero count, a null pointer and an unknown parameter number each fail, though in the first
    // and last the text itself is good.
    EXPECT_FALSE(WinSetPresParam(message, PP_FONTNAMESIZE, 0, const_cast<char*>("12.Helv")));
    EXPECT_FALSE(WinSetPresParam(message, PP_FONTNAMESIZE, 8, nullptr));
    EXPECT_FALSE(WinSetPresParam(message, 99, 8, const_cast<char*>("12.Helv")));
    // After all the refusals the display still holds the font set at the start, 12 point Helv.
    EXPECT_EQ(display.window(message)->font->face, "Helv");
    EXPECT_EQ(display.window(message)->font->points, 12u);
}

}  // namespace
