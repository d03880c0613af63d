// X key presses as the window layer's keys: what X's modifier mask adds to
// the keysym table both displays share (tests/platform/display): the locks
// and the layout's group carry no shift-state flag.
// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/x11/keys.h"
#include "tests/support/key_fields.h"
#include "tests/support/case_name.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

using platform::DisplayEvent;
using platform::x11::keyEvent;
using testsupport::key;
using testsupport::keyFields;

struct KeyCase {
    const char* name;
    KeySym keysym;
    unsigned int state;
    DisplayEvent expected;
};

const KeyCase keyCases[] = {
    {"alt_with_num_lock", XK_n, Mod1Mask | Mod2Mask, key(0, U'n', KC_ALT)},
    {"caps_lock", XK_Y, LockMask, key(0, U'Y')},
    {"second_group", 0x6c4 /* XK_Cyrillic_de */, XkbBuildCoreState(0, 1), key(0, U'\u0434')},
    {"shift_in_second_group", XK_Tab, XkbBuildCoreState(ShiftMask, 1), key(VK_BACKTAB, 0, KC_SHIFT)},
};

class X11Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(X11Keys, GiveTheWindowLayersKey)
{
    const KeyCase& c = GetParam();
    auto event = keyEvent(c.keysym, c.state);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, DisplayEvent::Kind::key);
    EXPECT_EQ(keyFields(*event), keyFields(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, X11Keys, ::testing::ValuesIn(keyCases), testsupport::caseName);

}  // namespace
