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

    // The keyboard as the server saw it when a frame took the focus (the
    // KeymapNotify that follows FocusIn): every key down then is held. Keys
    // pressed after that arrive as later events and press as usual, however
    // late this process reads its focus event.
    void takeSnapshot(const XKeymapEvent& keymap);
    bool ignores(unsigned int keycode) const { return keycode < down.size() && down.test(keycode); }
    void released(unsigned int keycode);

private:
    std::bitset<256> down;
};

}  // namespace platform::x11
