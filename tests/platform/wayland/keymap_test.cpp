// A seat's keymap as the compositor hands it over: shared memory read
// once, replaced at any moment, unreadable sometimes.
#include <gtest/gtest.h>

#include "platform/wayland/keymap.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string_view>

namespace {

using platform::wayland::Keymap;

// A keymap of its own, independent of the machine's XKB files: a, Tab and
// the left Shift, with Shift on modifier bit 0 and Mod1 (Alt) on bit 3.
constexpr std::string_view smallKeymap = R"(xkb_keymap {
xkb_keycodes "small" { minimum = 8; maximum = 255; <TAB> = 23; <AC01> = 38; <LFSH> = 50; <LALT> = 64; };
xkb_types "small" {
    type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; };
    type "TWO_LEVEL" { modifiers = Shift; map[Shift] = Level2; level_name[Level1] = "Base"; level_name[Level2] = "Shift"; };
};
xkb_compatibility "small" { interpret Any+AnyOf(all) { action = SetMods(modifiers=modMapMods, clearLocks); }; };
xkb_symbols "small" {
    key <TAB>  { type = "TWO_LEVEL", [ Tab, ISO_Left_Tab ] };
    key <AC01> { type = "TWO_LEVEL", [ a, A ] };
    key <LFSH> { [ Shift_L ] };
    key <LALT> { [ Alt_L ] };
    modifier_map Shift { <LFSH> };
    modifier_map Mod1 { <LALT> };
};
};)";
// The same keys with a and b swapped, as a second layout.
constexpr std::string_view swappedKeymap = R"(xkb_keymap {
xkb_keycodes "small" { minimum = 8; maximum = 255; <AC01> = 38; <LFSH> = 50; };
xkb_types "small" {
    type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; };
    type "TWO_LEVEL" { modifiers = Shift; map[Shift] = Level2; level_name[Level1] = "Base"; level_name[Level2] = "Shift"; };
};
xkb_compatibility "small" { interpret Any+AnyOf(all) { action = SetMods(modifiers=modMapMods, clearLocks); }; };
xkb_symbols "small" {
    key <AC01> { type = "TWO_LEVEL", [ b, B ] };
    key <LFSH> { [ Shift_L ] };
    modifier_map Shift { <LFSH> };
};
};)";
constexpr std::uint32_t shiftMask = 1u << 0;
constexpr std::uint32_t altMask = 1u << 3;

// The keymap in shared memory, with its terminating NUL, as compositors send it.
int sharedKeymap(std::string_view text, std::uint32_t& size)
{
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    size = static_cast<std::uint32_t>(text.size() + 1);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_EQ(write(fd, "", 1), 1);
    return fd;
}

bool closed(int fd)
{
    return fcntl(fd, F_GETFD) == -1;
}

class WaylandKeymap : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
        xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    }
    void TearDown() override { xkb_context_unref(context); }

    void load(Keymap& keymap, std::string_view text, std::uint32_t format = WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
    {
        std::uint32_t size = 0;
        const int fd = sharedKeymap(text, size);
        keymap.load(format, fd, size);
        EXPECT_TRUE(closed(fd)) << "the keymap's descriptor is closed";
    }

    xkb_keysym_t keysym(Keymap& keymap, std::uint32_t key)
    {
        auto stroke = keymap.stroke(key);
        return stroke ? stroke->keysym : XKB_KEY_NoSymbol;
    }

    xkb_context* context = nullptr;
};

TEST_F(WaylandKeymap, ReadsKeysWithTheirModifiers)
{
    Keymap keymap(context);
    load(keymap, smallKeymap);
    EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_a);
    keymap.updateModifiers(shiftMask, 0, 0, 0);
    auto stroke = keymap.stroke(KEY_A);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->keysym, XKB_KEY_A);
    EXPECT_TRUE(stroke->shift);
    EXPECT_EQ(keysym(keymap, KEY_TAB), XKB_KEY_ISO_Left_Tab);
    keymap.updateModifiers(altMask, 0, 0, 0);
    stroke = keymap.stroke(KEY_A);
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->alt);
    EXPECT_FALSE(stroke->shift);
}

// A keyboard of the seat types with its own layout: the compositor sends
// the new keymap after the modifiers, which stay held.
TEST_F(WaylandKeymap, ANewKeymapKeepsTheModifiersHeld)
{
    Keymap keymap(context);
    load(keymap, smallKeymap);
    keymap.updateModifiers(shiftMask, 0, 0, 0);
    load(keymap, swappedKeymap);
    EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_B);
    keymap.updateModifiers(0, 0, 0, 0);
    EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_b);
}

// Two keyboards of one seat taking turns: each key is read with the keymap
// in force when it is pressed, however often they change.
TEST_F(WaylandKeymap, KeyboardsTakingTurns)
{
    Keymap keymap(context);
    for (int turn = 0; turn < 4; ++turn) {
        load(keymap, smallKeymap);
        EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_a) << "turn " << turn;
        load(keymap, swappedKeymap);
        load(keymap, smallKeymap);  // replaced before any key: never read
        load(keymap, swappedKeymap);
        EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_b) << "turn " << turn;
    }
}

TEST_F(WaylandKeymap, WithoutAReadableKeymapNoKeyIsRead)
{
    Keymap keymap(context);
    EXPECT_FALSE(keymap.stroke(KEY_A)) << "before any keymap";
    load(keymap, smallKeymap);
    load(keymap, "xkb_keymap { this is not a keymap");
    EXPECT_FALSE(keymap.stroke(KEY_A)) << "a broken keymap replaces the old one";
    load(keymap, smallKeymap, WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP);
    EXPECT_FALSE(keymap.stroke(KEY_A)) << "a keyboard without a keymap";
    keymap.updateModifiers(shiftMask, 0, 0, 0);
    load(keymap, smallKeymap);
    EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_A) << "a readable one again";
}

TEST_F(WaylandKeymap, AKeymapWithoutItsEndIsReadToItsSize)
{
    Keymap keymap(context);
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    ASSERT_EQ(write(fd, smallKeymap.data(), smallKeymap.size()), static_cast<ssize_t>(smallKeymap.size()));
    keymap.load(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(smallKeymap.size()));
    EXPECT_EQ(keysym(keymap, KEY_A), XKB_KEY_a);
}

}  // namespace
