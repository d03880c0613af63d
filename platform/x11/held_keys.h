// Keys that were already down when a frame took the keyboard focus. They
// press nothing until they have been let go, so a key held for another
// window (or repeating there) cannot answer the popup.
#pragma once

#include <X11/Xlib.h>

#include <bitset>

namespace platform::x11 {

class HeldKeys {
public:
    // Asks the server for repeats without releases, so that a held key is
    // seen as held; the answer says whether it can.
    static bool askForRepeatsWithoutReleases(::Display* display);

    // The keyboard as it is now: every key down is held.
    void takeSnapshot(::Display* display);
    bool ignores(unsigned int keycode) const { return keycode < down.size() && down.test(keycode); }
    void released(unsigned int keycode);

private:
    std::bitset<256> down;
};

}  // namespace platform::x11
