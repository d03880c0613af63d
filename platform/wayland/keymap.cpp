#include "platform/wayland/keymap.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

Keymap::~Keymap()
{
    drop();
}

void Keymap::drop()
{
    if (state)
        xkb_state_unref(state);
    if (keymap)
        xkb_keymap_unref(keymap);
    state = nullptr;
    keymap = nullptr;
}

void Keymap::load(std::uint32_t format, int fd, std::uint32_t size)
{
    drop();
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    // Private: from version 7 on the compositor may share one read-only map.
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return;
    const auto* text = static_cast<const char*>(mapped);
    // The text ends in a NUL inside size; a map without one is read up to size.
    keymap = xkb_keymap_new_from_buffer(context, text, strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(mapped, size);
    if (keymap)
        state = xkb_state_new(keymap);
    if (!state) {
        drop();
        if (!unreadableTold)
            std::fputs("merivox2: the compositor's keymap cannot be read; keys are ignored until it sends another\n",
                       stderr);
        unreadableTold = true;
        return;
    }
    xkb_state_update_mask(state, modsDepressed, modsLatched, modsLocked, 0, 0, modsGroup);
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

std::optional<KeyStroke> Keymap::stroke(std::uint32_t key) const
{
    if (!state)
        return std::nullopt;
    // Wayland sends evdev codes; XKB's are 8 higher.
    const xkb_keycode_t code = key + 8;
    KeyStroke result;
    result.keysym = xkb_state_key_get_one_sym(state, code);
    auto active = [this](const char* name) {
        return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    result.shift = active(XKB_MOD_NAME_SHIFT);
    result.alt = active(XKB_MOD_NAME_ALT);
    result.control = active(XKB_MOD_NAME_CTRL);
    return result;
}

}  // namespace platform::wayland
