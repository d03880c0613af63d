// One keyboard's keymap and modifier state, as the compositor sends them:
// the keymap may be replaced at any moment (a new layout, another keyboard
// of the seat typing), and a key is read against the keymap of its time.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

namespace platform::wayland {

// A key as the popup reads it: the symbol with the modifiers that matter.
struct KeyStroke {
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
    bool shift = false;
    bool alt = false;
    bool control = false;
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
    std::optional<KeyStroke> stroke(std::uint32_t key) const;

private:
    void drop();

    xkb_context* context;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    // The latest modifiers: a keymap that arrives after them (a new
    // keyboard of the seat typing) starts with them still held.
    std::uint32_t modsDepressed = 0;
    std::uint32_t modsLatched = 0;
    std::uint32_t modsLocked = 0;
    std::uint32_t modsGroup = 0;
    bool unreadableTold = false;  // said once on stderr
};

}  // namespace platform::wayland
