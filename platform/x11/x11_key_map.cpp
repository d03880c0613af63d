/*
 * Translates an X keysym and its modifier state into a display event. Navigation and action keys
 * are matched first, keypad variants included; what is left goes through keysymCharacter and
 * becomes a character event, or no event at all.
 */
#include "platform/x11/x11_key_map.h"

#include <X11/keysym.h>

namespace platform::x11 {

char32_t keysymCharacter(KeySym keysym)
{
    // Latin-1 keysyms are their code points; newer keysyms carry the code
    // point with 0x01000000 set. Other legacy sets do not name mnemonics.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<char32_t>(keysym);
    // 0x010020AC, for example, yields U+20AC. Control characters, DEL and values beyond 0x10FFFF
    // fall through to 0, which means no character.
    if ((keysym & 0xff000000) == 0x01000000) {
        auto code = static_cast<char32_t>(keysym & 0x00ffffff);
        if (code >= 0x20 && code <= 0x10ffff && !(code >= 0x7f && code < 0xa0))
            return code;
    }
    return 0;
}

std::optional<DisplayEvent> keyEvent(KeySym keysym, unsigned int state)
{
    const bool shift = (state & ShiftMask) != 0;
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::key;
    // Alt is only recorded here and does not affect which key is chosen; Mod1 is taken to be Alt.
    event.alt = (state & Mod1Mask) != 0;

    switch (keysym) {
    case XK_Tab:
    case XK_KP_Tab:
        event.key = shift ? KeyCode::backTab : KeyCode::tab;
        return event;
    // Many layouts send this keysym for Shift+Tab, so the shift state need not be consulted.
    case XK_ISO_Left_Tab:
        event.key = KeyCode::backTab;
        return event;
    case XK_Left:
    case XK_KP_Left:
        event.key = KeyCode::left;
        return event;
    case XK_Right:
    case XK_KP_Right:
        event.key = KeyCode::right;
        return event;
    case XK_Up:
    case XK_KP_Up:
        event.key = KeyCode::up;
        return event;
    case XK_Down:
    case XK_KP_Down:
        event.key = KeyCode::down;
        return event;
    case XK_Return:
    case XK_KP_Enter:
        event.key = KeyCode::enter;
        return event;
    case XK_space:
    case XK_KP_Space:
        event.key = KeyCode::space;
        event.character = U' ';
        return event;
    case XK_Escape:
        event.key = KeyCode::escape;
        return event;
    default:
        break;
    }

    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (state & ControlMask)
        return std::nullopt;
    char32_t character = keysymCharacter(keysym);
    if (character == 0)
        return std::nullopt;
    event.key = KeyCode::character;
    event.character = character;
    return event;
}

}  // namespace platform::x11
