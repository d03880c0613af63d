#include "platform/x11/keys.h"
#include "platform/display/named_keys.h"

#include <utility>

namespace platform::x11 {
namespace {

// The modifiers WM_CHAR reports, by the X modifier that holds them.
constexpr std::pair<unsigned int, USHORT> modifiers[] = {
    {ShiftMask, KC_SHIFT},
    {ControlMask, KC_CTRL},
    {Mod1Mask, KC_ALT},
};

USHORT shiftFlags(unsigned int state)
{
    USHORT flags = 0;
    for (const auto& [mask, flag] : modifiers)
        if (state & mask)
            flags |= flag;
    return flags;
}

}  // namespace

char32_t keysymCharacter(KeySym keysym)
{
    // Latin-1 keysyms are their code points; newer keysyms carry the code
    // point with 0x01000000 set. Other legacy sets do not name mnemonics.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<char32_t>(keysym);
    if ((keysym & 0xff000000) == 0x01000000) {
        auto code = static_cast<char32_t>(keysym & 0x00ffffff);
        if (code >= 0x20 && code <= 0x10ffff && !(code >= 0x7f && code < 0xa0))
            return code;
    }
    return 0;
}

std::optional<DisplayEvent> keyEvent(KeySym keysym, unsigned int state)
{
    const USHORT flags = shiftFlags(state);
    if (auto named = namedKeyEvent(static_cast<std::uint32_t>(keysym), flags))
        return named;

    // Ctrl chords are shortcuts elsewhere; they press no mnemonic here.
    if (flags & KC_CTRL)
        return std::nullopt;
    const char32_t character = keysymCharacter(keysym);
    if (character == 0)
        return std::nullopt;
    return DisplayEvent::keyPress(0, character, flags);
}

}  // namespace platform::x11
