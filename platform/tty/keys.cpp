#include "platform/tty/keys.h"

#include <curses.h>

namespace platform::tty {
namespace {

struct KeyBinding {
    bool functionKey;  // a curses KEY_* code, not a character
    char32_t code;
    USHORT virtualKey;
    char32_t character;
    USHORT shiftFlags;
};

// In raw mode Ctrl+C arrives as character 3: it cancels like Esc.
constexpr KeyBinding bindings[] = {
    {false, U'\t', VK_TAB, 0, 0},
    {true, KEY_BTAB, VK_BACKTAB, 0, KC_SHIFT},
    {true, KEY_LEFT, VK_LEFT, 0, 0},
    {true, KEY_RIGHT, VK_RIGHT, 0, 0},
    {true, KEY_UP, VK_UP, 0, 0},
    {true, KEY_DOWN, VK_DOWN, 0, 0},
    {false, U'\r', VK_NEWLINE, 0, 0},
    {false, U'\n', VK_NEWLINE, 0, 0},
    {true, KEY_ENTER, VK_ENTER, 0, 0},
    {false, U' ', VK_SPACE, U' ', 0},
    {false, escapeCharacter, VK_ESC, 0, 0},
    {false, 0x03, VK_ESC, 0, 0},
};

bool isPrintable(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c <= 0x10FFFF;
}

}  // namespace

std::optional<DisplayEvent> keyEvent(int status, char32_t code, bool alt)
{
    const bool functionKey = status == KEY_CODE_YES;
    const USHORT altFlag = alt ? KC_ALT : 0;
    for (const KeyBinding& binding : bindings) {
        if (binding.functionKey == functionKey && binding.code == code)
            return DisplayEvent::keyPress(binding.virtualKey, binding.character,
                                          static_cast<USHORT>(binding.shiftFlags | altFlag));
    }
    if (functionKey || !isPrintable(code)) return std::nullopt;
    return DisplayEvent::keyPress(0, code, altFlag);
}

}  // namespace platform::tty
