/*
 * Keeps a bitset of held keycodes, filled from a keyboard snapshot and cleared key by key on
 * release.
 */
#include "platform/x11/held_keys.h"

#include <X11/XKBlib.h>

namespace platform::x11 {

bool HeldKeys::askForRepeatsWithoutReleases(::Display* display)
{
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    return supported == True;
}

void HeldKeys::takeSnapshot(const XKeymapEvent& keymap)
{
    const char* keys = keymap.key_vector;
    down.reset();
    // The vector packs eight keys per byte, lowest bit first: keycode 38 is bit 6 of byte 4.
    for (unsigned int keycode = 0; keycode < down.size(); ++keycode)
        if (static_cast<unsigned char>(keys[keycode / 8]) & (1u << (keycode % 8)))
            down.set(keycode);
}

void HeldKeys::released(unsigned int keycode)
{
    if (keycode < down.size())
        down.reset(keycode);
}

}  // namespace platform::x11
