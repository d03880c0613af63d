// How a popup ends: each push button by every way of pressing it, Esc and
// closing the window, the time-out on the virtual clock.
#include "tests/dialog/popup_fixture.h"

#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "tests/support/case_name.h"

#include <functional>

namespace popuptest {
namespace {

using testsupport::ScriptedDisplay;

// The tilde marks the letter that presses the button from the keyboard, here a, b and c.
constexpr std::string_view threeButtons = "\"Message\" /B1:\"~Alpha\" /B2:\"~Bravo\" /B3:\"~Charlie\"";

// A way to press a button. The function only scripts input on the display; the popup takes it up
// later, during its run.
struct PressRow {
    const char* name;
    ULONG button;  // 1 to 3
    std::function<void(ScriptedDisplay&, ULONG button)> press;
};

// The focus starts on the first button, so button n is n - 1 tabs away: none for the first, two
// for the third.
void tabTo(ScriptedDisplay& d, ULONG button)
{
    for (ULONG n = 1; n < button; ++n) d.pressKey(VK_TAB);
}

// Indexed by button number less one. The letters are lower case while the button texts have
// capitals, so the rows also show that case does not matter.
const char mnemonics[] = {'a', 'b', 'c'};

// Enter and Space act on the button with the focus and need the tabs first; the mouse goes by the
// button's id, and a mnemonic works wherever the focus is.
const PressRow pressRows[] = {
    {"mouse1", 1, [](ScriptedDisplay& d, ULONG n) { d.clickId(pushButtonId(n)); }},
    {"mouse2", 2, [](ScriptedDisplay& d, ULONG n) { d.clickId(pushButtonId(n)); }},
    {"mouse3", 3, [](ScriptedDisplay& d, ULONG n) { d.clickId(pushButtonId(n)); }},
    {"enter1", 1, [](ScriptedDisplay& d, ULONG n) { tabTo(d, n); d.pressKey(VK_NEWLINE); }},
    {"enter2", 2, [](ScriptedDisplay& d, ULONG n) { tabTo(d, n); d.pressKey(VK_NEWLINE); }},
    {"enter3", 3, [](ScriptedDisplay& d, ULONG n) { tabTo(d, n); d.pressKey(VK_NEWLINE); }},
    {"space1", 1, [](ScriptedDisplay& d, ULONG n) { tabTo(d, n); d.pressKey(VK_SPACE); }},
    {"space2", 2, [](ScriptedDisplay& d, ULONG n) { tabTo(d, n); d.pressKey(VK_SPACE); }},
    {"space3", 3, [](ScriptedDisplay& d, ULONG n) { tabTo(d, n); d.pressKey(VK_SPACE); }},
    {"mnemonic1", 1, [](ScriptedDisplay& d, ULONG n) { d.typeCharacter(char32_t(mnemonics[n - 1])); }},
    {"mnemonic2", 2, [](ScriptedDisplay& d, ULONG n) { d.typeCharacter(char32_t(mnemonics[n - 1])); }},
    {"altMnemonic3", 3, [](ScriptedDisplay& d, ULONG n) { d.typeCharacter(char32_t(mnemonics[n - 1]), KC_ALT); }},
    {"upperMnemonic3", 3, [](ScriptedDisplay& d, ULONG) { d.typeCharacter(U'C'); }},
};

// Lets GoogleTest name a failing row; the function object inside it has no readable form.
void PrintTo(const PressRow& row, std::ostream* os) { *os << row.name; }

class PopupPress : public PopupFixture, public testing::WithParamInterface<PressRow> {};

TEST_P(PopupPress, EndsWithTheButtonsId)
{
    commandLine(threeButtons);
    // The input has to be scripted before the run, because runPopup returns only when the popup
    // has ended.
    GetParam().press(display, GetParam().button);
    EXPECT_EQ(runPopup(), pushButtonId(GetParam().button));
}

INSTANTIATE_TEST_SUITE_P(Presses, PopupPress, testing::ValuesIn(pressRows), testsupport::caseName);

using PopupRun = PopupFixture;

TEST_F(PopupRun, ButtonResultIsItsIdWhateverItsText)
{
    // The third button's template text asks for help; pressed, it ends like any button.
    commandLine("\"Message\" /B3:\"Hilfe\"");
    display.clickId(ID_BUTTON3);
    EXPECT_EQ(runPopup(), ID_BUTTON3);
}

TEST_F(PopupRun, EscAndClosingTheWindowCancel)
{
    commandLine(threeButtons);
    display.pressKey(VK_ESC);
    EXPECT_EQ(runPopup(), DID_CANCEL);

    calllog::clear();
    display.closeWindow();
    EXPECT_EQ(runPopup(), DID_CANCEL);
}

TEST_F(PopupRun, HiddenButtonCannotBePressed)
{
    // Only the second button is given, so the first stays hidden. If the click or the letter had
    // any effect, the run would end with a button's id and never reach Esc.
    commandLine("\"Message\" /B2:\"~Bravo\"");
    display.clickId(ID_BUTTON1);       // hidden: nothing happens
    display.typeCharacter(U'a');       // no visible button has it
    display.pressKey(VK_ESC);
    EXPECT_EQ(runPopup(), DID_CANCEL);
}

TEST_F(PopupRun, TimeOutEndsExactlyWhenItsIntervalHasPassed)
{
    // The bell rings after the timer starts: the time-out counts from the set-up.
    commandLine("\"Message\" /B1:\"~Yes\" /T:30 /BELL");
    // Taken before runPopup, as the timer starts while the dialog loads. /T:30 means 30 seconds,
    // so the clock must stand exactly 30000 ms later, with the time spent on the bell included and
    // not added on top.
    const std::uint64_t start = display.clockMs;
    EXPECT_EQ(runPopup(), RESULT_TIMEOUT);
    EXPECT_EQ(display.clockMs, start + 30000);
}

TEST_F(PopupRun, TimeOutDoesNotEndThePopupEarly)
{
    commandLine("\"Message\" /B1:\"~Yes\" /T:30");
    // One millisecond before the 30000 ms are over: the click must still win against the time-out.
    display.nextAt(display.clockMs + 29999);
    display.clickId(ID_BUTTON1);
    EXPECT_EQ(runPopup(), ID_BUTTON1);
}

TEST_F(PopupRun, WithoutTimeOutNoWaitHasADeadline)
{
    commandLine(threeButtons);
    display.nextAt(display.clockMs + 100u * 24 * 3600 * 1000);  // a hundred days later
    display.clickId(ID_BUTTON2);
    EXPECT_EQ(runPopup(), ID_BUTTON2);
    // Checked first, since the loop below would pass without testing anything on an empty list.
    ASSERT_FALSE(display.waits.empty());
    for (const auto& wait : display.waits) EXPECT_FALSE(wait.deadlineMs.has_value());
}

TEST_F(PopupRun, TimerMessageWithAnyIdEndsWithTimeOut)
{
    // The ids include 0 and the largest 32-bit value beside the popup's own, so the result cannot
    // depend on the id being known.
    for (ULONG timerId : {TIMER_POPUP, ULONG{0}, ULONG{77}, ULONG{0xFFFFFFFF}}) {
        SCOPED_TRACE(timerId);
        // This command line has no /T, so the message posted below is the only thing that can
        // produce a time-out.
        commandLine(threeButtons);
        // Posted during the run; the modal loop delivers it before it waits again.
        display.onFirstWait([timerId](ScriptedDisplay& d) {
            WinPostMsg(d.frame()->handle, WM_TIMER, MPFROMLONG(timerId), MPVOID);
        });
        display.pointerPress(NULLHANDLE);  // an event that changes nothing
        EXPECT_EQ(runPopup(), RESULT_TIMEOUT);
    }
}

TEST_F(PopupRun, NoTemplateTextIsShownWhenTheModalRunBegins)
{
    commandLine("\"Disk full\" \"Backup\" /B1:\"~Yes\" /B3:\"~Later\"");
    std::vector<std::string> shownTexts;
    // Collects the texts at the first wait, when the set-up is finished and before any input is
    // handled. Hidden windows are left out, so the second button, which the command line does not
    // give, does not count.
    display.onFirstWait([&shownTexts](ScriptedDisplay& d) {
        for (const auto& [handle, state] : d.windows)
            if (d.isShown(handle)) shownTexts.push_back(state.text);
    });
    display.pressKey(VK_ESC);
    runPopup();
    // Fixing the number also keeps the comparison below from passing on an empty list.
    ASSERT_EQ(shownTexts.size(), 4u);  // frame, two buttons, message
    for (const std::string& text : shownTexts)
        for (std::string_view templateText : templateTexts) EXPECT_NE(text, templateText);
}

TEST_F(PopupRun, UsagePopupEndsWithItsSecondButtonAndHasRungTheBell)
{
    commandLine("");
    // Counted at the first wait for input, which shows that both tones sounded before the user
    // could answer. A count taken after the run could not tell when they rang.
    std::size_t tonesBeforeRun = 0;
    display.onFirstWait([&tonesBeforeRun](ScriptedDisplay& d) { tonesBeforeRun = d.tones.size(); });
    // Enter is sent without any tabs, so the second button must already be the one it presses.
    display.pressKey(VK_NEWLINE);
    EXPECT_EQ(runPopup(), ID_BUTTON2);
    EXPECT_EQ(tonesBeforeRun, 2u);
}

}  // namespace
}  // namespace popuptest
