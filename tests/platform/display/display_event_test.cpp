// A key press in WM_CHAR's own terms: the flags say which fields it carries.
#include "platform/display.h"

#include <gtest/gtest.h>

namespace {

using platform::DisplayEvent;

TEST(DisplayEventKeyPress, FlagsSayWhichFieldsAreSet)
{
    // Character 0 means no character, so KC_CHAR stays out. Being constexpr, the factory must also
    // work at compile time.
    constexpr DisplayEvent tab = DisplayEvent::keyPress(VK_TAB, 0);
    EXPECT_EQ(tab.kind, DisplayEvent::Kind::key);
    EXPECT_EQ(tab.keyFlags, KC_VIRTUALKEY);
    EXPECT_EQ(tab.virtualKey, VK_TAB);

    constexpr DisplayEvent space = DisplayEvent::keyPress(VK_SPACE, U' ');
    EXPECT_EQ(space.keyFlags, KC_VIRTUALKEY | KC_CHAR);
    EXPECT_EQ(space.character, U' ');

    // Virtual key 0 likewise leaves KC_VIRTUALKEY out; the modifiers passed third are added to the
    // flags worked out from the two fields.
    constexpr DisplayEvent altLetter = DisplayEvent::keyPress(0, U'n', KC_ALT);
    EXPECT_EQ(altLetter.keyFlags, KC_CHAR | KC_ALT);
    EXPECT_EQ(altLetter.virtualKey, 0);

    constexpr DisplayEvent backTab = DisplayEvent::keyPress(VK_BACKTAB, 0, KC_SHIFT);
    EXPECT_EQ(backTab.keyFlags, KC_VIRTUALKEY | KC_SHIFT);
}

TEST(DisplayEventKeyPress, LostAndWindowEventsCarryNoKey)
{
    constexpr DisplayEvent lost = DisplayEvent::lost();
    EXPECT_EQ(lost.kind, DisplayEvent::Kind::lost);
    // A lost display concerns no single window.
    EXPECT_EQ(lost.window, NULLHANDLE);
    constexpr DisplayEvent close = DisplayEvent::ofWindow(DisplayEvent::Kind::close, 0x123);
    EXPECT_EQ(close.kind, DisplayEvent::Kind::close);
    EXPECT_EQ(close.window, 0x123u);
    // With no flags set, a reader must not take the virtual key or the character as given.
    EXPECT_EQ(close.keyFlags, 0);
}

}  // namespace
