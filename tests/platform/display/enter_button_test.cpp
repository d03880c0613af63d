// The push button Enter presses among a frame's controls: the one every
// display and the accessibility bridge mark as the default.
#include <gtest/gtest.h>

#include "platform/display/enter_button.h"
#include "tests/support/case_name.h"

#include <vector>

namespace {

using platform::WindowKind;
using platform::WindowState;

// A control of a two-button popup: the message first, then the template's
// default button (at(2)) and another (at(3)).
struct Control {
    WindowKind kind;
    bool isDefault = false;
    bool focused = false;
    bool visible = true;
    bool disabled = false;
};

struct EnterCase {
    const char* name;
    std::vector<Control> controls;
    HWND expected;
};

constexpr WindowKind text = WindowKind::staticText;
constexpr WindowKind button = WindowKind::pushButton;

// The handle of the control at a position, from 1.
constexpr HWND at(int position)
{
    return static_cast<HWND>(0x100 + position);
}

const EnterCase enterCases[] = {
    {"no_focus_the_default", {{text}, {button, true}, {button}}, at(2)},
    {"focus_on_the_default", {{text}, {button, true, true}, {button}}, at(2)},
    {"focus_on_another_button", {{text}, {button, true}, {button, false, true}}, at(3)},
    {"focus_on_the_message", {{text, false, true}, {button, true}, {button}}, at(2)},
    {"focus_on_a_disabled_button", {{text}, {button, true}, {button, false, true, true, true}}, at(2)},
    {"focus_on_a_hidden_button", {{text}, {button, true}, {button, false, true, false}}, at(2)},
    {"the_default_disabled", {{text}, {button, true, false, true, true}, {button}}, NULLHANDLE},
    {"the_default_hidden", {{text}, {button, true, false, false}, {button}}, NULLHANDLE},
    {"no_default_no_focus", {{text}, {button}, {button}}, NULLHANDLE},
    {"first_of_two_defaults", {{text}, {button, true}, {button, true}}, at(2)},
    {"no_controls", {}, NULLHANDLE},
};

class EnterButton : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterButton, IsTheFocusedPushButtonElseTheDefault)
{
    std::vector<WindowState> states;
    for (const Control& control : GetParam().controls) {
        WindowState state;
        state.handle = at(static_cast<int>(states.size()) + 1);
        state.kind = control.kind;
        state.style = WS_TABSTOP | (control.isDefault ? BS_DEFAULT : 0) | (control.disabled ? WS_DISABLED : 0);
        state.focused = control.focused;
        state.visible = control.visible;
        states.push_back(state);
    }
    std::vector<const WindowState*> controls;
    for (const WindowState& state : states)
        controls.push_back(&state);
    EXPECT_EQ(platform::buttonEnterPresses(controls), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Controls, EnterButton, ::testing::ValuesIn(enterCases), testsupport::caseName);

}  // namespace
