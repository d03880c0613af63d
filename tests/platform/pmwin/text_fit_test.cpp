// A dialog shows its whole message: when the display says the word-breaking
// text needs more height than the template gives, the frame grows downward
// just enough (text taller, buttons down with the bottom edge, width kept),
// up to 80% of the desktop; a text that fits changes nothing.
#include "tests/platform/pmwin/pmwin_fixture.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace platform {

bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}

void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.cx << " x " << rect.cy << ")";
}

}  // namespace platform

using namespace testsupport;

namespace {

// With the scripted display's 8 x 16 font a dialog unit is 2 x 2 device
// units: the test dialog is 390 x 106 at (60, 148), its message 380 x 64
// (four lines of 16) at (6, 40), its buttons 24 high at y 6.
constexpr platform::Rect templateFrame{60, 148, 390, 106};
constexpr platform::Rect templateMessage{6, 40, 380, 64};
constexpr LONG lineHeight = 16;
constexpr LONG buttonY = 6;

LONG linesOf(const platform::WindowState& control)
{
    return static_cast<LONG>(std::count(control.text.begin(), control.text.end(), '\n')) + 1;
}

std::string lines(int count)
{
    std::string text = "line 1";
    for (int i = 2; i <= count; ++i)
        text += "\nline " + std::to_string(i);
    return text;
}

platform::Rect rectOf(HWND window)
{
    SWP position{};
    WinQueryWindowPos(window, &position);
    return {position.x, position.y, position.cx, position.cy};
}

class TextFit : public PmwinTest {
protected:
    void SetUp() override
    {
        display.textHeights = [](const platform::WindowState& control) { return linesOf(control) * lineHeight; };
        PmwinTest::SetUp();
    }

    // The test dialog, hidden, its message set, then shown.
    HWND show(const std::string& message, ULONG messageStyle = WS_VISIBLE | WS_GROUP | DT_WORDBREAK | SS_TEXT)
    {
        const HWND dialog = load(testDialog(FS_DLGBORDER));
        const HWND text = control(dialog, testMessage);
        WinSetWindowULong(text, QWL_STYLE, messageStyle);
        WinSetWindowText(text, message.c_str());
        EXPECT_EQ(rectOf(dialog), templateFrame) << "nothing grows while the dialog is hidden";
        WinShowWindow(dialog, TRUE);
        return dialog;
    }

    // The frame as the window layer has it and as the display was last told.
    void expectFrame(HWND dialog, const platform::Rect& frame, const platform::Rect& message, LONG buttonsAt)
    {
        EXPECT_EQ(rectOf(dialog), frame);
        EXPECT_EQ(rectOf(control(dialog, testMessage)), message);
        for (ULONG button : {testButton1, testButton2, testButton3})
            EXPECT_EQ(rectOf(control(dialog, button)).y, buttonsAt) << "button " << button;
        ASSERT_NE(display.window(dialog), nullptr);
        EXPECT_EQ(display.window(dialog)->rect, frame) << "the display shows the frame's size";
        EXPECT_EQ(display.window(control(dialog, testMessage))->rect, message);
    }
};

struct Growth {
    const char* name;
    int lines;
    LONG desktopHeight;
    platform::Rect frame;
    platform::Rect message;
};

class TextFitGrowth : public TextFit, public ::testing::WithParamInterface<Growth> {};

TEST_P(TextFitGrowth, GrowsDownwardJustEnough)
{
    const Growth& c = GetParam();
    display.desktop.cy = c.desktopHeight;
    const HWND dialog = show(lines(c.lines));
    // The buttons keep their place from the frame's bottom edge: they move down with it.
    expectFrame(dialog, c.frame, c.message, buttonY);
}

// Growth g: the frame is g taller and its bottom g lower, its top stays; the
// message is g taller from the same top.
constexpr platform::Rect grown(const platform::Rect& rect, LONG g) { return {rect.x, rect.y - g, rect.cx, rect.cy + g}; }
constexpr platform::Rect taller(const platform::Rect& rect, LONG g) { return {rect.x, rect.y, rect.cx, rect.cy + g}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFitGrowth,
    ::testing::Values(
        Growth{"oneLineKeepsTheTemplate", 1, 768, templateFrame, templateMessage},
        Growth{"fourLinesFitExactly", 4, 768, templateFrame, templateMessage},
        Growth{"fiveLinesGrowByOne", 5, 768, grown(templateFrame, 16), taller(templateMessage, 16)},
        Growth{"eightLinesGrowByFour", 8, 768, grown(templateFrame, 64), taller(templateMessage, 64)},
        // 80% of 400 is 320: 214 more at most, and the frame lifted to stay
        // on the desktop (its bottom would be at 148 - 214).
        Growth{"heldAtFourFifthsOfTheDesktop", 60, 400, {60, 0, 390, 320}, taller(templateMessage, 214)},
        // A template taller than 80% of the desktop already never grows.
        Growth{"templateTallerThanTheLimit", 8, 120, templateFrame, templateMessage}),
    [](const ::testing::TestParamInfo<Growth>& tested) { return std::string(tested.param.name); });

TEST_F(TextFit, OnlyAShownWordBreakingTextCounts)
{
    const HWND oneLine = show(lines(8), WS_VISIBLE | SS_TEXT);
    expectFrame(oneLine, templateFrame, templateMessage, buttonY);
    WinDestroyWindow(oneLine);
    const HWND hidden = show(lines(8), WS_GROUP | DT_WORDBREAK | SS_TEXT);
    expectFrame(hidden, templateFrame, templateMessage, buttonY);
}

// A shown dialog whose text changes fits again from the template's size: a
// longer text grows it further, a shorter one shrinks it back exactly, the
// lift that kept it on the desktop undone too.
TEST_F(TextFit, ChangedTextFitsAgainFromTheTemplate)
{
    display.desktop.cy = 400;
    const HWND dialog = show(lines(8));
    const HWND text = control(dialog, testMessage);
    expectFrame(dialog, grown(templateFrame, 64), taller(templateMessage, 64), buttonY);
    WinSetWindowText(text, lines(60).c_str());
    expectFrame(dialog, {60, 0, 390, 320}, taller(templateMessage, 214), buttonY);
    WinSetWindowText(text, lines(2).c_str());
    expectFrame(dialog, templateFrame, templateMessage, buttonY);
    WinSetWindowText(text, lines(6).c_str());
    expectFrame(dialog, grown(templateFrame, 32), taller(templateMessage, 32), buttonY);
}

// The font is part of the height: a bigger one set on the shown message
// grows the dialog.
TEST_F(TextFit, AFontChangeFitsAgain)
{
    display.textHeights = [](const platform::WindowState& control) {
        return linesOf(control) * (control.font ? static_cast<LONG>(control.font->points) * 2 : lineHeight);
    };
    const HWND dialog = show(lines(2));
    expectFrame(dialog, templateFrame, templateMessage, buttonY);
    const char font[] = "24.Helv";
    ASSERT_TRUE(WinSetPresParam(control(dialog, testMessage), PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
    expectFrame(dialog, grown(templateFrame, 32), taller(templateMessage, 32), buttonY);
}

}  // namespace
