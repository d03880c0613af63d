#include "platform/wayland/keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <iterator>

namespace platform::wayland {
namespace {

struct NamedKey {
    xkb_keysym_t keysym;
    KeyCode key;
};

constexpr NamedKey namedKeys[] = {
    {XKB_KEY_Tab, KeyCode::tab},         {XKB_KEY_KP_Tab, KeyCode::tab},
    {XKB_KEY_ISO_Left_Tab, KeyCode::backTab},
    {XKB_KEY_Left, KeyCode::left},       {XKB_KEY_KP_Left, KeyCode::left},
    {XKB_KEY_Right, KeyCode::right},     {XKB_KEY_KP_Right, KeyCode::right},
    {XKB_KEY_Up, KeyCode::up},           {XKB_KEY_KP_Up, KeyCode::up},
    {XKB_KEY_Down, KeyCode::down},       {XKB_KEY_KP_Down, KeyCode::down},
    {XKB_KEY_Return, KeyCode::enter},    {XKB_KEY_KP_Enter, KeyCode::enter},
    {XKB_KEY_space, KeyCode::space},     {XKB_KEY_KP_Space, KeyCode::space},
    {XKB_KEY_Escape, KeyCode::escape},
};

// A printable character, or 0 for control characters and keys without one.
char32_t printable(xkb_keysym_t keysym)
{
    const char32_t code = xkb_keysym_to_utf32(keysym);
    if (code < 0x20 || (code >= 0x7f && code < 0xa0))
        return 0;
    return code;
}

}  // namespace

std::optional<DisplayEvent> keyEvent(const KeyStroke& stroke)
{
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::key;
    event.alt = stroke.alt;
    for (const NamedKey& named : namedKeys) {
        if (named.keysym != stroke.keysym)
            continue;
        event.key = named.key;
        if (event.key == KeyCode::tab && stroke.shift)
            event.key = KeyCode::backTab;
        if (event.key == KeyCode::space)
            event.character = U' ';
        return event;
    }
    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (stroke.control)
        return std::nullopt;
    const char32_t character = printable(stroke.keysym);
    if (character == 0)
        return std::nullopt;
    event.key = KeyCode::character;
    event.character = character;
    return event;
}

}  // namespace platform::wayland
