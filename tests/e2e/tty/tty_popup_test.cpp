// The popup on a terminal, driven through tmux like a user at the keyboard.
#include "tests/support/case_name.h"
#include "tmux_pane.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The popup most tests use. Button 1 has the focus at first; buttons 1, 2 and 3 end the program
// with 10, 20 and 30, and a cancel with 0. The "~" splits the message into lines and marks the
// mnemonic in a label.
const std::vector<std::string> threeButtons = {"Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No",
                                               "/B3:~Maybe"};

// The row of the screen that holds text, or -1.
int rowOf(const std::vector<std::string>& lines, const std::string& text)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// Column in cells (the captured lines are UTF-8 with box-drawing characters).
int columnOf(const std::string& line, const std::string& text)
{
    const std::size_t at = line.find(text);
    if (at == std::string::npos) return -1;
    int cells = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped. In "│ Disk" the
    // border takes three bytes, so "Disk" starts at byte 4 but in column 2. This holds while each
    // character before the text is one cell wide.
    for (std::size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++cells;
    return cells;
}

// Streamed into the assertions, so the screen is captured only when one fails, and shows the state
// at that moment.
std::string describe(const TmuxPane& pane) { return "screen:\n" + pane.capture(); }

// Rows and columns count from 0. The box covers rows 7 to 15: (24 - 9) / 2 = 7. The buttons on row
// 13 are thus two rows above the bottom border. The text starts in column 16, after the border in
// 14 and a blank in 15.
TEST(TtyLayout, ShowsTitleMessageAndButtonsWhereTheTemplatePutsThem)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const auto lines = pane.lines();
    const int title = rowOf(lines, "Backup");
    const int message = rowOf(lines, "Disk full");
    const int second = rowOf(lines, "Continue?");
    const int buttons = rowOf(lines, "Yes");
    ASSERT_GE(title, 0) << describe(pane);
    // A 51 x 9 box centred in 80 x 24: top border at row 7, columns 14 to 64.
    EXPECT_EQ(title, 7) << describe(pane);
    EXPECT_NE(lines[title].find("┌"), std::string::npos) << describe(pane);
    EXPECT_EQ(message, title + 1);
    EXPECT_EQ(second, message + 1);
    EXPECT_EQ(buttons, title + 6);
    EXPECT_EQ(rowOf(lines, "No"), buttons);
    EXPECT_EQ(rowOf(lines, "Maybe"), buttons);
    EXPECT_EQ(columnOf(lines[message], "Disk full"), 16);
    // Slots of 15 cells at the template's places: columns 16, 32 and 49.
    EXPECT_EQ(columnOf(lines[buttons], "<"), 16) << "the default button is marked";
    EXPECT_EQ(columnOf(lines[buttons], "["), 32);
    EXPECT_LT(columnOf(lines[buttons], "Yes"), columnOf(lines[buttons], "No"));
    EXPECT_LT(columnOf(lines[buttons], "No"), columnOf(lines[buttons], "Maybe"));
    EXPECT_EQ(lines[buttons].find("~"), std::string::npos) << "mnemonic marks are not drawn";
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

// The button Enter presses carries the mark: it follows the focus.
TEST(TtyLayout, DefaultMarkFollowsTheFocus)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const int row = rowOf(pane.lines(), "Maybe");
    // Builds a condition for waitFor that is asked anew for each captured screen. The row is found
    // once, as the box does not move here.
    const auto markAt = [&](int column) {
        return [row, column](const std::string& screen) {
            std::istringstream lines(screen);
            std::string line;
            // Reads row + 1 lines and keeps the last, which is the row of the buttons.
            for (int i = 0; i <= row && std::getline(lines, line); ++i) {
            }
            // Counting both marks catches an old one left on the button that lost the focus.
            return columnOf(line, "<") == column && std::count(line.begin(), line.end(), '<') == 1 &&
                   std::count(line.begin(), line.end(), '>') == 1;
        };
    };
    EXPECT_TRUE(pane.waitFor(markAt(16))) << describe(pane);
    // Each key is sent only after the previous move is on the screen. The focus goes 1, 2, 3 and
    // back to 2, so Enter must end with 20.
    pane.sendKeys({"Tab"});
    EXPECT_TRUE(pane.waitFor(markAt(32))) << describe(pane);
    pane.sendKeys({"Right"});
    EXPECT_TRUE(pane.waitFor(markAt(49))) << describe(pane);
    pane.sendKeys({"Left"});
    EXPECT_TRUE(pane.waitFor(markAt(32))) << describe(pane);
    pane.sendKeys({"Enter"});
    EXPECT_EQ(pane.exitStatus(), 20);
}

// Started without arguments, the program shows its usage. The buttons stay at the template's
// place: the message begins one row below the title and the buttons six below it, hence first + 5.
TEST(TtyLayout, UsagePopupShowsFourLinesAndOkInTheMiddleSlot)
{
    TmuxPane pane({});
    ASSERT_TRUE(pane.waitForText("OK")) << describe(pane);
    const auto lines = pane.lines();
    const int first = rowOf(lines, "Merivox2 \"Message Line1~Line2~...\"");
    ASSERT_GE(first, 0) << describe(pane);
    EXPECT_EQ(rowOf(lines, "\"Title\" /F:\"Font Name\" /Bell"), first + 1) << describe(pane);
    EXPECT_EQ(rowOf(lines, "/T:<Sec.> /SM /A:[L,C,R]"), first + 2) << describe(pane);
    EXPECT_EQ(rowOf(lines, "/B[1..3]:\"ButtonText[1..3]\""), first + 3) << describe(pane);
    const int buttons = rowOf(lines, "OK");
    EXPECT_EQ(buttons, first + 5);
    const int ok = columnOf(lines[buttons], "OK");
    // The middle slot covers columns 32 to 46, so a label between its marks lies strictly between
    // 32 and 47.
    EXPECT_GT(ok, 32) << describe(pane);
    EXPECT_LT(ok, 47) << describe(pane);
    EXPECT_EQ(lines[buttons].find("Yes"), std::string::npos);
    pane.sendKeys({"Enter"});
    EXPECT_EQ(pane.exitStatus(), 20);
}

// At 40 columns the terminal is narrower than the 51-cell box. The third label may lose its end,
// so only "Mayb" is looked for; its mnemonic must answer all the same.
TEST(TtyLayout, SmallTerminalStillShowsEveryButton)
{
    TmuxPane::Options small;
    small.columns = 40;
    small.rows = 10;
    TmuxPane pane(threeButtons, small);
    ASSERT_TRUE(pane.waitForText("Disk")) << describe(pane);
    ASSERT_TRUE(pane.waitFor([](const std::string& screen) {
        return screen.find("Yes") != std::string::npos && screen.find("No") != std::string::npos &&
               screen.find("Mayb") != std::string::npos;
    })) << describe(pane);
    pane.sendKeys({"m"});
    EXPECT_EQ(pane.exitStatus(), 30);
}

// A message of lines "L1~L2~...": short, so that a hundred fit the command line.
std::string numberedLines(int count)
{
    std::string text;
    // A count of 3 gives "L1~L2~L3"; a count of 0 gives "".
    for (int n = 1; n <= count; ++n) text += (n > 1 ? "~L" : "L") + std::to_string(n);
    return text;
}

// The whole message shows: eight lines grow the box by four rows and the
// buttons move down with its bottom edge; its width stays the template's.
TEST(TtyLayout, ALongerMessageGrowsTheBoxDownward)
{
    TmuxPane::Options wide;
    wide.columns = 200;
    wide.rows = 50;
    TmuxPane pane({numberedLines(8), "Eight", "/B1:~Yes", "/B2:~No"}, wide);
    ASSERT_TRUE(pane.waitForText("No")) << describe(pane);
    const auto lines = pane.lines();
    const int title = rowOf(lines, "Eight");
    ASSERT_GE(title, 0) << describe(pane);
    // The blank after the number ends the match, so that "L1 " would not be found in "L10".
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(rowOf(lines, "L" + std::to_string(n) + " "), title + n) << "line " << n << "\n" << describe(pane);
    const int buttons = rowOf(lines, "Yes");
    // Eight lines fill title + 1 to title + 8, a blank row follows, then the buttons. In the
    // template's box they sit at title + 6, so the growth is four rows.
    EXPECT_EQ(buttons, title + 10) << describe(pane);
    EXPECT_EQ(rowOf(lines, "└"), buttons + 2) << describe(pane);
    // The corners of a box 51 cells wide are 50 columns apart.
    EXPECT_EQ(columnOf(lines[title], "┐") - columnOf(lines[title], "┌"), 50) << "the width is the template's";
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

// A message taller than 80% of the terminal grows the box to that and no
// further; its last line shown ends in "…", and the buttons stay visible.
TEST(TtyLayout, AMessageBeyondTheLimitEndsInAnEllipsis)
{
    TmuxPane::Options wide;
    wide.columns = 200;
    wide.rows = 50;
    TmuxPane pane({numberedLines(45), "Long", "/B1:~Yes", "/B2:~No"}, wide);
    ASSERT_TRUE(pane.waitForText("No")) << describe(pane);
    const auto lines = pane.lines();
    const int title = rowOf(lines, "Long");
    const int bottom = rowOf(lines, "└");
    ASSERT_GE(title, 0) << describe(pane);
    // The bottom border is at title + 41 and the buttons at title + 39, so the last message row
    // can be title + 38 at most, too few for 45 lines.
    EXPECT_EQ(bottom - title - 1, 40) << "80% of 50 rows inside the border\n" << describe(pane);
    const int buttons = rowOf(lines, "Yes");
    EXPECT_EQ(buttons, bottom - 2) << describe(pane);
    int last = buttons - 1;  // the message's last row: right above the buttons or a blank row
    while (last > title && lines[last].find("│ L") == std::string::npos) --last;
    // Going up from the buttons, the first row with border, blank and "L" is the last message
    // line. One blank row between it and the buttons is allowed, no more.
    EXPECT_GE(last, buttons - 2) << describe(pane);
    EXPECT_NE(lines[last].find("…"), std::string::npos) << describe(pane);
    EXPECT_EQ(rowOf(lines, "L1 "), title + 1) << describe(pane);
    EXPECT_EQ(lines[last - 1].find("…"), std::string::npos) << "only the last line is cut";
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

TEST(TtyLayout, AWideButtonLabelEndsInAnEllipsisInsideItsBrackets)
{
    TmuxPane pane({"Disk full", "Wide", "/B1:~Yes", "/B2:A label much wider than its slot"});
    ASSERT_TRUE(pane.waitForText("Yes")) << describe(pane);
    const auto lines = pane.lines();
    const int buttons = rowOf(lines, "Yes");
    ASSERT_GE(buttons, 0) << describe(pane);
    // The slot's 15 cells hold the two brackets, twelve characters of the label and the ellipsis.
    EXPECT_NE(lines[buttons].find("[A label much…]"), std::string::npos) << describe(pane);
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

// Keys typed before the popup was drawn were meant for the shell: the popup
// drops them unread, so a "y" and Enter typed ahead answer nothing. (Should
// the popup be drawn before the keys arrive, the case proves nothing.)
TEST(TtyGuard, KeysTypedBeforeThePopupIsDrawnAreDropped)
{
    // The delay before the program starts gives the keys time to reach the terminal first.
    TmuxPane::Options later;
    later.before = "sleep 1";
    TmuxPane pane(threeButtons, later);
    pane.sendKeysAtOnce({"y", "Enter"});
    // Looked at after the keys have gone: if the popup is still not on the screen, they were sent
    // before it was drawn. Otherwise the test is skipped, since a pass would say nothing about
    // dropped keys.
    const bool typedAhead = pane.capture().find("Maybe") == std::string::npos;
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    if (!typedAhead) GTEST_SKIP() << "the popup was drawn before the keys reached the terminal";
    pane.sendKeys({"Escape"});
    // An accepted "y" would have ended the popup with 10 before Escape came.
    EXPECT_EQ(pane.exitStatus(), 0) << "typed-ahead keys answered the popup";
}

// On 14 rows the 9-row box starts at (14 - 9) / 2 = 2, rounded down. The title sits on the top
// border, so the row that holds it shows where the box went.
TEST(TtyLayout, ResizeRecentres)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    pane.tmux("resize-window -x 60 -y 14");
    EXPECT_TRUE(pane.waitFor([](const std::string& screen) {
        std::size_t row = 0, start = 0;
        // Walks the screen line by line and decides at the first line with the title. A screen
        // without it, caught in the middle of a redraw, counts as not ready, and the wait goes on.
        for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1, ++row)
            if (screen.substr(start, end - start).find("Backup") != std::string::npos) return row == 2;
        return false;
    })) << describe(pane);
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

// The keys are tmux key names, sent one after another; the status is the exit code they must lead
// to.
struct KeysCase {
    const char* name;
    std::vector<std::string> keys;
    int status;
};

class TtyKeys : public testing::TestWithParam<KeysCase> {};

// The modes noted before the program ran must be found again after it ended, whichever key ended
// it. The status is awaited first, so the later read finds its file complete.
TEST_P(TtyKeys, EndWithTheButtonsCode)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const std::string before = pane.sttyBefore();
    pane.sendKeys(GetParam().keys);
    EXPECT_EQ(pane.exitStatus(), GetParam().status) << describe(pane);
    EXPECT_EQ(pane.sttyAfter(), before) << "terminal modes not restored";
}

// Each case starts on button 1. BTab goes backwards and wraps to button 3, hence 30; Right, Right,
// Left ends on button 2. Mnemonics work in either case and with Alt, and need no Enter. Ctrl+C
// cancels as Escape does.
INSTANTIATE_TEST_SUITE_P(Cases, TtyKeys, testing::Values(
    KeysCase{"enterOnFirst", {"Enter"}, 10},
    KeysCase{"spaceOnFirst", {"Space"}, 10},
    KeysCase{"tabEnter", {"Tab", "Enter"}, 20},
    KeysCase{"tabTabSpace", {"Tab", "Tab", "Space"}, 30},
    KeysCase{"backTabWraps", {"BTab", "Enter"}, 30},
    KeysCase{"rightEnter", {"Right", "Enter"}, 20},
    KeysCase{"rightRightLeftSpace", {"Right", "Right", "Left", "Space"}, 20},
    KeysCase{"mnemonicFirst", {"y"}, 10},
    KeysCase{"mnemonicSecondUpper", {"N"}, 20},
    KeysCase{"mnemonicThird", {"m"}, 30},
    KeysCase{"altMnemonic", {"M-n"}, 20},
    KeysCase{"escape", {"Escape"}, 0},
    KeysCase{"ctrlC", {"C-c"}, 0}), testsupport::caseName);

// The command lines scripts write, as the shell hands them over: what the
// screen must show, the keys pressed and the exit code that must come back.
struct CommandLineCase {
    // Used as the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> shown;
    std::vector<std::string> keys;
    int status;
    std::string errors;  // a part of the one stderr line, or "" for none
};

class TtyCommandLines : public testing::TestWithParam<CommandLineCase> {};

TEST_P(TtyCommandLines, ShowWhatTheShellHandedOver)
{
    const CommandLineCase& line = GetParam();
    TmuxPane::Options options;
    // The script has changed into the pane's directory, so this relative name is the file that
    // pane.file("err") reads.
    options.redirect = "2> err";
    TmuxPane pane(line.arguments, options);
    for (const std::string& text : line.shown) ASSERT_TRUE(pane.waitForText(text)) << text << "\n" << describe(pane);
    pane.sendKeys(line.keys);
    // Waiting for the end comes before reading err, because file() waits only for pid.
    EXPECT_EQ(pane.exitStatus(), line.status) << describe(pane);
    const std::string errors = pane.file("err");
    if (line.errors.empty()) {
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_NE(errors.find(line.errors), std::string::npos) << errors;
        // Exactly one newline: the report may be neither split over lines nor repeated.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// A leading slash makes no option by itself: "/smb share" is a message, although it begins like
// /SM. A lone OK is button 2, hence 20. A quote inside an argument comes out as a closing curly
// quote. The case with /T:1 sends no keys and ends with the time-out's 40. The long message is
// cut, but the popup still opens and answers. One argument that holds a whole quoted line is split
// like a command line.
INSTANTIATE_TEST_SUITE_P(Cases, TtyCommandLines, testing::Values(
    CommandLineCase{"slashAtTheStart", {"/var is full", "Disk"}, {"/var is full", "Disk", "OK"}, {"Enter"}, 20, ""},
    CommandLineCase{"pathInTheMessage", {"/tmp/report.txt written"}, {"/tmp/report.txt written"}, {"Enter"}, 20, ""},
    CommandLineCase{"slashSmInTheMessage", {"/smb share unreachable"}, {"/smb share unreachable"}, {"Enter"}, 20,
                    ""},
    CommandLineCase{"quoteInTheMessage", {"Screen is 24\" wide", "Monitor", "/B1:~Yes", "/B2:~No", "/T:10"},
                    {"Screen is 24\xE2\x80\x9D wide", "Monitor", "Yes", "No"}, {"Tab", "Enter"}, 20, ""},
    CommandLineCase{"greaterThanInTheMessage", {"Size > 10 GB, delete?", "Disk", "/B1:~Yes", "/B2:~No", "/T:30"},
                    {"Size > 10 GB, delete?", "Disk", "Yes", "No"}, {"Enter"}, 10, ""},
    CommandLineCase{"timeOutBehindAGreaterThan", {"Size > 10 GB, delete?", "Disk", "/B1:~Yes", "/B2:~No", "/T:1"},
                    {"Size > 10 GB"}, {}, 40, ""},
    CommandLineCase{"longMessage", {std::string(249, 'x'), "Backup", "/B1:~Keep", "/B2:~Delete"},
                    {"xxxxxxxxxx", "Keep", "Delete"}, {"Tab", "Enter"}, 20,
                    "argument 1 is cut to 226 of its 249 bytes"},
    CommandLineCase{"wholeLineAsOneArgument", {"\"Ready\" \"Setup\" /B1:\"~Go\""}, {"Ready", "Setup", "Go"},
                    {"Enter"}, 10, ""},
    CommandLineCase{"wholeLineCutAtItsLessThan", {"\"Continue? <Y/N>\" \"Title\""}, {"Continue", "OK"}, {"Enter"},
                    20, ""}),
    [](const testing::TestParamInfo<CommandLineCase>& testCase) { return std::string(testCase.param.name); });

// No wait for the screen here, as no popup may come: the program must end by itself with 2. Its
// single line names the refused option and points to --help.
TEST(TtyCommandLines, GnuStyleOptionIsRefusedWithoutAPopup)
{
    TmuxPane::Options options;
    options.redirect = "2> err";
    TmuxPane pane({"--title", "Backup", "--text", "Disk full"}, options);
    EXPECT_EQ(pane.exitStatus(), 2) << describe(pane);
    const std::string errors = pane.file("err");
    EXPECT_NE(errors.find("--title is not an option"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--help"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// Bytes as terminals send them, whatever tmux's own keypad mode: cursor keys
// in the normal (ESC [) and the keypad (ESC O) form, Shift+Tab, and Home and
// End, whose bytes must press nothing (the buttons' mnemonics are H and F).
struct SequenceCase {
    // The bytes move the focus or do nothing; the status is the code of the button that Enter then
    // presses.
    const char* name;
    std::string bytes;
    int status;
};

class TtyKeySequences : public testing::TestWithParam<SequenceCase> {};

// Enter after the bytes turns the focus into an exit code. A sequence not recognised as a whole
// could leak its last letter: "H" would press Hold and end with 20, "F" would press Fail and end
// with 30.
TEST_P(TtyKeySequences, AnswerAsTheKeysMean)
{
    TmuxPane pane({"Disk full", "Backup", "/B1:~Yes", "/B2:~Hold", "/B3:~Fail"});
    ASSERT_TRUE(pane.waitForText("Fail")) << describe(pane);
    pane.sendLiteral(GetParam().bytes);
    pane.sendKeys({"Enter"});
    EXPECT_EQ(pane.exitStatus(), GetParam().status) << describe(pane);
}

// Moves start from button 1: two Downs reach button 3, two Rights and a Left end on button 2, and
// Shift+Tab wraps round to 3. The Ctrl modifier in "1;5C" does not stop the move. A result of 10
// shows that the focus stayed where it was.
INSTANTIATE_TEST_SUITE_P(Cases, TtyKeySequences, testing::Values(
    SequenceCase{"normalRight", "\x1b[C", 20},
    SequenceCase{"keypadRight", "\x1bOC", 20},
    SequenceCase{"normalDownDown", "\x1b[B\x1b[B", 30},
    SequenceCase{"keypadRightThenNormalLeft", "\x1bOC\x1bOC\x1b[D", 20},
    SequenceCase{"ctrlRight", "\x1b[1;5C", 20},
    SequenceCase{"shiftTabWraps", "\x1b[Z", 30},
    SequenceCase{"homeAndEndPressNothing", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~", 10},
    SequenceCase{"functionKeysPressNothing", "\x1bOP\x1b[15~\x1b[3~", 10}),
    [](const testing::TestParamInfo<SequenceCase>& testCase) { return std::string(testCase.param.name); });

// A stream of Esc faster than any wait for a sequence's rest (key repeat, a
// script): the first one ends the popup while the stream goes on.
TEST(TtyEscape, EndsThePopupWhileEscapesKeepComing)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const std::string status = pane.directory() + "/status";
    const auto limit = std::chrono::steady_clock::now() + TmuxPane::patience;
    int sent = 0;
    // Looks at the status file directly, because exitStatus() would itself wait for the end and so
    // stop the stream of keys.
    while (access(status.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < limit) {
        // Only the first call waits for the guard; after that each Escape goes out at once.
        pane.sendKeys({"Escape"});
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(access(status.c_str(), F_OK), 0) << "still open after " << sent << " Esc 20 ms apart\n"
                                              << describe(pane);
    EXPECT_EQ(pane.exitStatus(), 0);
}

// The popup lives for one second, so the test does not wait to see it. sttyBefore() needs only the
// pid file, which the script writes as the program starts.
TEST(TtyTimeout, EndsWithFortyAndRestoresTheTerminal)
{
    TmuxPane pane({"Soon gone", "/T:1"});
    const std::string before = pane.sttyBefore();
    EXPECT_EQ(pane.exitStatus(), 40) << describe(pane);
    EXPECT_EQ(pane.sttyAfter(), before);
}

TEST(TtyMouse, ClickOnAButtonPressesIt)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const auto lines = pane.lines();
    const int row = rowOf(lines, "Maybe");
    const int column = columnOf(lines[row], "Maybe");
    // SGR mouse reports (1-based), press then release, as a terminal sends them.
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    // Button 0 is the left one; "M" ends a press and "m" a release. A label found at column 54,
    // row 13 is reported as 55;14.
    pane.sendLiteral("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    EXPECT_EQ(pane.exitStatus(), 30) << describe(pane);
}

// Each value is a single byte. Row 13 becomes 13 + 1 + 32 = 46, a dot. The blank after "M" is the
// left button (0 + 32) and "#" is a release (3 + 32). On 80 columns the largest is 79 + 33 = 112,
// still plain ASCII.
TEST(TtyMouse, ClickInTheOlderMouseFormPressesToo)
{
    TmuxPane pane(threeButtons);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const auto lines = pane.lines();
    const int row = rowOf(lines, "No");
    const int column = columnOf(lines[row], "No");
    // ESC [ M, then button, column and row, each 32 more (coordinates from 1).
    const std::string at{static_cast<char>(column + 33), static_cast<char>(row + 33)};
    pane.sendLiteral("\x1b[M " + at + "\x1b[M#" + at);
    EXPECT_EQ(pane.exitStatus(), 20) << describe(pane);
}

TEST(TtyScreen, ShellScreenComesBackAndRedirectedOutputChangesNothing)
{
    TmuxPane::Options options;
    options.before = "echo SHELL-SCREEN-MARK";
    // With stdin, stdout and stderr all redirected, the popup can reach the user only through the
    // controlling terminal, and nothing of it may end up in the two files.
    options.redirect = "> out 2> err < /dev/null";
    TmuxPane pane({"Redirected", "/B1:~Go"}, options);
    ASSERT_TRUE(pane.waitForText("Go")) << describe(pane);
    EXPECT_EQ(pane.capture().find("SHELL-SCREEN-MARK"), std::string::npos) << "not on the alternate screen";
    pane.sendKeys({"g"});
    EXPECT_EQ(pane.exitStatus(), 10);
    // Waited for, not read once: the status file can exist before tmux has drawn the old screen
    // again.
    EXPECT_TRUE(pane.waitForText("SHELL-SCREEN-MARK")) << describe(pane);
    EXPECT_EQ(pane.capture().find("Redirected"), std::string::npos) << describe(pane);
    EXPECT_EQ(pane.file("out"), "");
    EXPECT_EQ(pane.file("err"), "");
}

// Each ESC must appear as ␛ and each BEL as ␇, with the characters after them as plain text. If a
// title sequence did reach the terminal, the pane's title would change from "kept-title" to
// "pwned" or "bad".
TEST(TtyScreen, EscapeSequencesInTextsAreShownInert)
{
    // Clear screen, window title, cursor moves and an OSC 52 clipboard write,
    // in the message, the title and a button.
    const std::string message = "A\x1b[2J\x1b]2;pwned\x07\x1b[10;10HB\x1b]52;c;aGk=\x07" "C\x9b" "2J";
    TmuxPane::Options options;
    options.before = "printf '\\033]2;kept-title\\007'";
    TmuxPane pane({message, "T\x1b]2;bad\x07", "/B1:~Ok\x1b[H"}, options);
    ASSERT_TRUE(pane.waitForText("Ok")) << describe(pane);
    const std::string screen = pane.capture();
    EXPECT_NE(screen.find("A␛[2J␛]2;pwned␇␛[10;10HB␛]52;c;aGk=␇C"), std::string::npos) << screen;
    EXPECT_NE(screen.find("T␛]2;bad␇"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Ok␛[H"), std::string::npos) << screen;
    EXPECT_EQ(pane.tmux("display-message -p '#{pane_title}'"), "kept-title\n");
    pane.sendKeys({"Enter"});
    EXPECT_EQ(pane.exitStatus(), 10);
    // Asked again after the end, since leaving the popup writes to the terminal once more.
    EXPECT_EQ(pane.tmux("display-message -p '#{pane_title}'"), "kept-title\n");
}

TEST(TtyText, Cp850AndUtf8BothShow)
{
    // In code page 850 the byte 81 is ü and E1 is ß; the second word has the same letters in
    // UTF-8. The literals are split before "e" because it is a hex digit and would be read as part
    // of the escape.
    TmuxPane pane({"Gr\x81\xe1" "e und Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac"});
    EXPECT_TRUE(pane.waitForText("Grüße und Grüße 日本")) << describe(pane);
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

// Right-to-left text is drawn in visual order, as the graphical displays
// draw it: the terminal itself does not reorder.
TEST(TtyText, HebrewIsShownInVisualOrder)
{
    TmuxPane pane({"\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa: \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
                   "\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"});  // "עברית: שלום עולם"
    EXPECT_TRUE(pane.waitForText("\xd7\x9d\xd7\x9c\xd7\x95\xd7\xa2 \xd7\x9d\xd7\x95\xd7\x9c\xd7\xa9 "
                                 ":\xd7\xaa\xd7\x99\xd7\xa8\xd7\x91\xd7\xa2"))  // "םלוע םולש :תירבע"
        << describe(pane);
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

// A long Japanese message wraps as on the desktop: no line starts with 。.
TEST(TtyText, JapaneseLinesNeverStartWithAFullStop)
{
    std::string message;
    for (int i = 0; i < 40; ++i) message += "\xe3\x81\x82\xe3\x80\x82";  // "あ。"
    TmuxPane pane({message, "JP"});
    ASSERT_TRUE(pane.waitForText("\xe3\x81\x82\xe3\x80\x82")) << describe(pane);
    int messageLines = 0;
    for (const std::string& line : pane.lines()) {
        const std::size_t at = line.find("\xe3\x81\x82");
        const std::size_t stop = line.find("\xe3\x80\x82");
        if (stop == std::string::npos) continue;
        ++messageLines;
        EXPECT_TRUE(at != std::string::npos && at < stop) << "a line starts with the full stop:\n" << describe(pane);
    }
    EXPECT_GE(messageLines, 2) << describe(pane);
    pane.sendKeys({"Escape"});
    EXPECT_EQ(pane.exitStatus(), 0);
}

struct SignalCase {
    const char* name;
    int signal;
};

class TtySignals : public testing::TestWithParam<SignalCase> {};

// The terminal comes back, then the signal ends the process: the shell sees it.
TEST_P(TtySignals, RestoreTheTerminalThenEndTheProcess)
{
    // The mark on the shell's screen shows later whether the alternate screen was left although a
    // signal ended the program.
    TmuxPane::Options options;
    options.before = "echo SHELL-SCREEN-MARK";
    TmuxPane pane(threeButtons, options);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    const std::string before = pane.sttyBefore();
    pane.signalProgram(GetParam().signal);
    // sh reports a child ended by signal n as 128 + n: SIGTERM, 15, gives 143.
    EXPECT_EQ(pane.exitStatus(), 128 + GetParam().signal) << describe(pane);
    EXPECT_EQ(pane.sttyAfter(), before);
    EXPECT_TRUE(pane.waitForText("SHELL-SCREEN-MARK")) << describe(pane);
    EXPECT_EQ(pane.capture().find("Maybe"), std::string::npos) << describe(pane);
}

INSTANTIATE_TEST_SUITE_P(Cases, TtySignals, testing::Values(
    SignalCase{"term", SIGTERM}, SignalCase{"hangUpByKill", SIGHUP}, SignalCase{"interrupt", SIGINT},
    SignalCase{"quit", SIGQUIT}), testsupport::caseName);

// The program inherits the ignored SIGHUP, so it has to notice that the terminal itself is gone,
// and must then end with 0 like Escape. Without the trap the hang-up would end the script too, and
// no status would be written.
TEST(TtySignals, LossOfTheTerminalEndsAsCancel)
{
    TmuxPane::Options options;
    options.ignoreHangUp = true;
    TmuxPane pane(threeButtons, options);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    pane.file("pid");
    // Closing the pane hangs up its terminal; the script lives on to note the status.
    pane.tmux("kill-pane");
    EXPECT_EQ(pane.exitStatus(), 0);
}

}  // namespace

namespace {

// No X server and no controlling terminal: one line on stderr, exit 0.
TEST(TtyAbsent, WithoutATerminalSaysSoOnceAndExitsZero)
{
    char pattern[] = "/tmp/merivox2-notty-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string err = std::string(pattern) + "/err";
    // setsid starts a session without a controlling terminal, and -w waits and passes the
    // program's exit status on. /T:1 limits the run should a popup open after all.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u MERIVOX_DISPLAY setsid -w " + shellQuoted(MERIVOX_PROGRAM) +
                                " Hello /T:1 < /dev/null > /dev/null 2> " + shellQuoted(err);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::FILE* file = std::fopen(err.c_str(), "r");
    ASSERT_TRUE(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    // The file goes first, as rmdir removes only an empty directory.
    std::remove(err.c_str());
    rmdir(pattern);
    EXPECT_NE(text.find("no display and no terminal"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace

namespace {

// A terminal is there, but its type cannot show the popup: the one stderr
// line names that, not a missing terminal.
struct TerminalTypeCase {
    const char* name;
    const char* term;
    const char* reason;
    const char* choice = "";  // MERIVOX_DISPLAY
};

class TtyUnusableType : public testing::TestWithParam<TerminalTypeCase> {};

TEST_P(TtyUnusableType, SaysWhyOnOneLineAndExitsZero)
{
    TmuxPane::Options options;
    options.before = std::string("TERM=") + shellQuoted(GetParam().term) + "; export TERM";
    if (*GetParam().choice) options.before += std::string("; MERIVOX_DISPLAY=") + GetParam().choice + "; export MERIVOX_DISPLAY";
    options.redirect = "2> err";
    TmuxPane pane({"Hello", "/B1:~Yes"}, options);
    EXPECT_EQ(pane.exitStatus(), 0) << describe(pane);
    const std::string errors = pane.file("err");
    EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;
    EXPECT_EQ(errors.find("no terminal"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, TtyUnusableType, testing::Values(
    TerminalTypeCase{"dumb", "dumb", "the terminal type dumb cannot place the cursor"},
    TerminalTypeCase{"unset", "", "TERM does not name the terminal's type"},
    TerminalTypeCase{"unknown", "no-such-terminal", "the terminal type no-such-terminal is unknown to terminfo"},
    TerminalTypeCase{"oddCharacters", "x\x1b[2J", "the terminal type in TERM is unknown to terminfo"},
    TerminalTypeCase{"dumbChosen", "dumb", "MERIVOX_DISPLAY=tty, but the terminal type dumb cannot place the cursor",
                     "tty"}),
    [](const testing::TestParamInfo<TerminalTypeCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace

namespace {

// A program whose terminal module is not beside it (a lone copy of the
// file): in a terminal that could show the popup, one line on stderr names
// the missing support, and the exit code is 0.
struct MissingModuleCase {
    const char* name;
    const char* choice;  // MERIVOX_DISPLAY
};

class TtyModuleMissing : public testing::TestWithParam<MissingModuleCase> {};

TEST_P(TtyModuleMissing, SaysSoOnOneLineAndExitsZero)
{
    TmuxPane::Options options;
    options.program = "bin/merivox2";  // the pane's script runs in its own directory
    options.before = "mkdir bin && cp " + shellQuoted(MERIVOX_PROGRAM) + " bin/";
    if (*GetParam().choice) options.before += std::string("; MERIVOX_DISPLAY=") + GetParam().choice + "; export MERIVOX_DISPLAY";
    options.redirect = "2> err";
    TmuxPane pane({"Hello", "Lone", "/B1:~Yes"}, options);
    EXPECT_EQ(pane.exitStatus(), 0) << describe(pane);
    const std::string errors = pane.file("err");
    EXPECT_NE(errors.find("merivox2: no terminal support: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("merivox2-tty.so"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(Cases, TtyModuleMissing, testing::Values(
    MissingModuleCase{"noDisplay", ""},
    MissingModuleCase{"chosen", "tty"}),
    [](const testing::TestParamInfo<MissingModuleCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace

namespace {

// The Linux console's terminal type (its mouse through GPM): the popup shows
// and answers as on any other.
TEST(TtyTerminalTypes, LinuxConsoleShowsAndAnswers)
{
    TmuxPane::Options options;
    options.before = "TERM=linux; export TERM";
    options.redirect = "2> err";
    TmuxPane pane(threeButtons, options);
    ASSERT_TRUE(pane.waitForText("Maybe")) << describe(pane);
    pane.sendKeys({"Tab", "Enter"});
    EXPECT_EQ(pane.exitStatus(), 20) << describe(pane);
    // An empty err shows that this type is accepted without any remark, unlike the types refused
    // above.
    EXPECT_EQ(pane.file("err"), "");
}

}  // namespace
