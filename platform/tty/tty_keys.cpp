/*
 * Maps one key read through curses to a display event: the binding table is tried first, then a
 * printable character stands for itself, and anything else gives no event.
 */
#include "platform/tty/tty_keys.h"

#include <curses.h>

namespace platform::tty {
namespace {

struct KeyBinding {
    bool functionKey;  // a curses KEY_* code, not a character
    char32_t code;
    KeyCode key;
};

// In raw mode Ctrl+C arrives as character 3: it cancels like Esc.
constexpr KeyBinding bindings[] = {
    {false, U'\t', KeyCode::tab},
    {true, KEY_BTAB, KeyCode::backTab},
    {true, KEY_LEFT, KeyCode::left},
    {true, KEY_RIGHT, KeyCode::right},
    {true, KEY_UP, KeyCode::up},
    {true, KEY_DOWN, KeyCode::down},
    {false, U'\r', KeyCode::enter},
    {false, U'\n', KeyCode::enter},
    {true, KEY_ENTER, KeyCode::enter},
    {false, U' ', KeyCode::space},
    {false, escapeCharacter, KeyCode::escape},
    {false, 0x03, KeyCode::escape},
};

bool isPrintable(char32_t c)
{
    // Leaves out the C0 controls, DEL and the C1 controls, so Ctrl+A (1), which has no binding,
    // gives no event.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c <= 0x10FFFF;
}

}  // namespace

std::optional<DisplayEvent> keyEvent(int status, char32_t code, bool alt)
{
    const bool functionKey = status == KEY_CODE_YES;
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::key;
    event.alt = alt;
    for (const KeyBinding& binding : bindings) {
        // Both parts must match, as the numbers overlap: 258 is KEY_DOWN as a function key but the
        // letter U+0102 as a character.
        if (binding.functionKey == functionKey && binding.code == code) {
            event.key = binding.key;
            return event;
        }
    }
    if (functionKey || !isPrintable(code)) return std::nullopt;
    event.key = KeyCode::character;
    event.character = code;
    return event;
}

}  // namespace platform::tty
