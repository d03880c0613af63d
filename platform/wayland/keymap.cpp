/*
 * Holds the compositor's keymap as text until a key needs it, then compiles it and reads keys
 * against it. load only copies the text and drops the old state; stroke and repeats both go
 * through compile, which reuses a kept keymap with the same text or builds a new one. Modifiers
 * are remembered apart from the state, so they may arrive before or after the keymap they apply
 * to.
 */
#include "platform/wayland/keymap.h"
#include "platform/messages/messages.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

// A fourth distinct keymap pushes out the one used longest ago.
constexpr std::size_t keptKeymaps = 3;

}  // namespace

Keymap::~Keymap()
{
    dropState();
    for (Compiled& entry : compiled)
        xkb_keymap_unref(entry.keymap);
}

void Keymap::dropState()
{
    if (state)
        xkb_state_unref(state);
    state = nullptr;
}

void Keymap::load(std::uint32_t format, int fd, std::uint32_t size)
{
    // Done before any check, so a keymap that cannot be taken leaves none in force instead of the
    // previous one.
    dropState();
    pending = false;
    pendingText.clear();
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    // Private: from version 7 on the compositor may share one read-only map.
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed, and closing here covers a failed
    // mmap too.
    close(fd);
    if (mapped == MAP_FAILED)
        return;
    // The text ends in a NUL inside size; a map without one is read up to size.
    const auto* text = static_cast<const char*>(mapped);
    pendingText.assign(text, strnlen(text, size));
    munmap(mapped, size);
    pending = true;
}

bool Keymap::compile()
{
    if (state)
        return true;
    if (!pending)
        return false;
    // Cleared before the attempt, so a keymap that fails is not compiled again at each key.
    pending = false;
    auto known = std::ranges::find_if(compiled, [this](const Compiled& entry) { return entry.text == pendingText; });
    if (known != compiled.end()) {
        // Moves the match to the front and keeps the order of the rest: A, B, C with C found
        // becomes C, A, B.
        std::rotate(compiled.begin(), known, known + 1);
    } else {
        xkb_keymap* keymap = xkb_keymap_new_from_buffer(context, pendingText.data(), pendingText.size(),
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap) {
            if (!unreadableTold)
                std::fputs(translated("merivox2: the compositor's keymap cannot be read; keys are ignored until it "
                                      "sends another\n"),
                           stderr);
            unreadableTold = true;
            return false;
        }
        compiled.insert(compiled.begin(), Compiled{std::move(pendingText), keymap});
        if (compiled.size() > keptKeymaps) {
            // Compiled does not release its keymap itself. No state is in force at this point, so
            // the dropped entry is not being used.
            xkb_keymap_unref(compiled.back().keymap);
            compiled.pop_back();
        }
    }
    pendingText.clear();
    state = xkb_state_new(compiled.front().keymap);
    if (!state)
        return false;
    // The new state starts with nothing held; the group goes in as the locked layout, the last
    // argument.
    xkb_state_update_mask(state, modsDepressed, modsLatched, modsLocked, 0, 0, modsGroup);
    return true;
}

void Keymap::updateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                             std::uint32_t group)
{
    modsDepressed = depressed;
    modsLatched = latched;
    modsLocked = locked;
    modsGroup = group;
    if (state)
        xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
}

bool Keymap::repeats(std::uint32_t key)
{
    return compile() && xkb_keymap_key_repeats(compiled.front().keymap, key + 8) != 0;
}

std::optional<KeyStroke> Keymap::stroke(std::uint32_t key)
{
    if (!compile())
        return std::nullopt;
    // Wayland sends evdev codes; XKB's are 8 higher.
    const xkb_keycode_t code = key + 8;
    KeyStroke result;
    result.keysym = xkb_state_key_get_one_sym(state, code);
    auto active = [this](const char* name) {
        // The call gives a negative value for a modifier the keymap lacks, which counts as not
        // held.
        return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    result.shift = active(XKB_MOD_NAME_SHIFT);
    result.alt = active(XKB_MOD_NAME_ALT);
    result.control = active(XKB_MOD_NAME_CTRL);
    result.keycode = code;
    // XKB numbers the eight real modifiers as X does: Shift, Lock, Control, Mod1 to Mod5.
    result.modifiers = xkb_state_serialize_mods(state, XKB_STATE_MODS_EFFECTIVE) & 0xffU;
    return result;
}

}  // namespace platform::wayland
