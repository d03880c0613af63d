// Keyboard and pointer confined to one window while it is system-modal.
#pragma once

#include "platform/x11/connection.h"

#include <cstdint>
#include <optional>

namespace platform::x11 {

class ModalGrab {
public:
    // Another client may hold a grab for a moment (a menu, a key chord):
    // we retry for this long after the window has become viewable.
    static constexpr std::uint64_t retryForMs = 1000;
    static constexpr std::uint64_t retryEveryMs = 25;

    void want(Window window);
    Window wanted() const { return target; }
    bool held() const { return keyboardHeld && pointerHeld; }
    bool holdsKeyboard() const { return keyboardHeld; }

    // Tries to take what is not yet held. Returns when to try again, or
    // nothing when there is nothing more to try. Giving up is said once on
    // stderr; the popup goes on, modal to its own program only.
    std::optional<std::uint64_t> attempt(Connection& connection, std::uint64_t nowMs);
    std::optional<std::uint64_t> nextAttempt() const { return retryAt; }
    // X let the grab go because the window stopped being viewable; nothing
    // is tried until it is viewable again.
    void lostWithWindow();
    // The window is viewable again: take both grabs afresh, with a fresh
    // time for retries.
    std::optional<std::uint64_t> regain(Connection& connection, std::uint64_t nowMs);
    void release(Connection& connection);

private:
    Window target = 0;
    bool keyboardHeld = false;
    bool pointerHeld = false;
    std::optional<std::uint64_t> giveUpAt;
    std::optional<std::uint64_t> retryAt;
    bool refusalTold = false;  // for this window, until it is released
};

}  // namespace platform::x11
