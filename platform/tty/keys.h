// The terminal's input bytes as the display's events, decoded here rather
// than by curses, so that each read is handled whole before the next one:
// keys in both the keypad (ESC O x) and the normal (ESC [ x) forms, mouse
// reports, and characters in the terminal's character set (the locale's).
#pragma once

#include "platform/display.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::tty {

inline constexpr char escapeByte = 0x1B;

struct TerminalInput {
    enum class Kind : std::uint8_t { key, pointerPress, pointerRelease };
    Kind kind = Kind::key;
    DisplayEvent key;  // Kind::key: the key as the window layer takes it
    int column = 0;    // pointer: the cell, counted from 0
    int row = 0;
};

class KeyDecoder {
public:
    // Decodes one read, behind what the last one left unfinished. A sequence
    // or character cut off at the end of the read waits for the next one;
    // an Esc that ends the read alone is Esc at once.
    std::vector<TerminalInput> decode(std::string_view bytes);

    // Whether the last read ended inside a sequence or a character.
    bool waitingForRest() const { return !rest_.empty(); }
    // The rest did not come: a begun sequence counts as Esc (the safe
    // reading: it answers nothing), a begun character as nothing.
    std::vector<TerminalInput> giveUpRest();

private:
    std::string rest_;
};

}  // namespace platform::tty
