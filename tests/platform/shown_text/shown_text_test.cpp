// The rules every display follows for what it shows and names: control
// characters as their symbols, the mnemonic mark taken out.
#include "platform/shown_text/shown_text.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ShownText, ButtonLabelTakesOutTheMarkAndShowsControls)
{
    const ButtonLabel label = buttonLabel("~Yes\x1b");
    EXPECT_EQ(label.text, U"Yes\u241b");
    EXPECT_EQ(label.underlined, 0u);
    EXPECT_EQ(label.mnemonic, U'Y');
    // A control after the mark: its symbol is underlined, the key is the control itself.
    const ButtonLabel control = buttonLabel("a~\x07");
    EXPECT_EQ(control.text, U"a\u2407");
    EXPECT_EQ(control.underlined, 1u);
    EXPECT_EQ(control.mnemonic, U'\x07');
    // Bytes that are not UTF-8 are code page 850.
    EXPECT_EQ(buttonLabel("~\x81").text, U"ü");
}

TEST(ShownText, MessagesKeepTheirLineFeedsAndNothingElse)
{
    EXPECT_EQ(messageText("a\nb\x1b]0;x\x07\r\t"), U"a\nb\u241b]0;x\u2407\u240d\u2409");
    EXPECT_EQ(messageText("\xc2\x9b"), U"\ufffd");  // C1 CSI as UTF-8
    EXPECT_EQ(lineText("a\nb"), U"a\u240ab");
}

TEST(ShownText, WindowNamesFollowTheKindOfWindow)
{
    WindowState state;
    state.text = "T\x1bitle\n";
    state.kind = WindowKind::frame;
    EXPECT_EQ(windowName(state), U"T\u241bitle\u240a");
    state.kind = WindowKind::staticText;
    EXPECT_EQ(windowName(state), U"T\u241bitle\n");
    state.kind = WindowKind::pushButton;
    state.text = "~OK\x07";
    EXPECT_EQ(windowName(state), U"OK\u2407");
}

TEST(ShownText, PrintableTextCarriesNoControlByte)
{
    const std::string shown = printableText(":0\x1b[2J\x07\n\x9b");
    for (unsigned char c : shown)
        EXPECT_FALSE(c < 0x20 || c == 0x7f) << int(c);
    EXPECT_EQ(shown, ":0\u241b[2J\u2407\u240a\u00f8");  // 0x9B alone is code page 850's ø
}

}  // namespace
