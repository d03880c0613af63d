// One keyboard's keymap and modifier state, as the compositor sends them:
// the keymap may be replaced at any moment (a new layout, another keyboard
// of the seat typing), and a key is read against the keymap of its time.
//
// A keymap is compiled when the first key needs it, not when it arrives:
// compositors send one at every focus change and with every new keyboard,
// and compiling one costs more than drawing the whole popup. The last few
// compiled are kept, since keyboards of one seat often take turns.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::wayland {

// A key as the popup reads it: the symbol with the modifiers that matter.
struct KeyStroke {
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
    bool shift = false;
    bool alt = false;
    bool control = false;
    // For assistive technology, which hears keys as X numbers them.
    std::uint32_t keycode = 0;    // XKB's code: the evdev code + 8
    std::uint32_t modifiers = 0;  // the real modifiers in force, as X's mask (ShiftMask, ...)
    std::uint32_t timeMs = 0;     // the compositor's time stamp, set by the seat
    bool released = false;
};

class Keymap {
public:
    explicit Keymap(xkb_context* shared) : context(shared) {}
    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // Takes the keymap the compositor shares through fd (always closed).
    // A keymap that cannot be read leaves no keymap (and says so once on
    // stderr): keys are ignored until a readable one arrives.
    void load(std::uint32_t format, int fd, std::uint32_t size);
    void updateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    // The stroke of an evdev key code pressed now; none without a keymap.
    std::optional<KeyStroke> stroke(std::uint32_t key);
    // Whether the keymap has the key repeat while it is held (not Shift, say).
    bool repeats(std::uint32_t key);

private:
    struct Compiled {
        std::string text;
        xkb_keymap* keymap = nullptr;
    };
    bool compile();
    void dropState();

    xkb_context* context;
    std::string pendingText;       // the keymap in force, not compiled yet
    bool pending = false;
    std::vector<Compiled> compiled;  // most recent first
    xkb_state* state = nullptr;    // for compiled.front() while in force
    // The latest modifiers: a keymap that arrives after them (a new
    // keyboard of the seat typing) starts with them still held.
    std::uint32_t modsDepressed = 0;
    std::uint32_t modsLatched = 0;
    std::uint32_t modsLocked = 0;
    std::uint32_t modsGroup = 0;
    bool unreadableTold = false;  // said once on stderr
};

}  // namespace platform::wayland
