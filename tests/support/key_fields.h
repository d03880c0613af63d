// A key event's WM_CHAR fields (flags, virtual key, character) as one value,
// for tables of expected keys.
#pragma once

#include "platform/display.h"

#include <tuple>

namespace testsupport {

// Short for DisplayEvent::keyPress in tables of expected keys.
inline platform::DisplayEvent key(USHORT virtualKey, char32_t character = 0, USHORT shiftFlags = 0)
{
    return platform::DisplayEvent::keyPress(virtualKey, character, shiftFlags);
}

inline std::tuple<USHORT, USHORT, char32_t> keyFields(const platform::DisplayEvent& event)
{
    return {event.keyFlags, event.virtualKey, event.character};
}

}  // namespace testsupport
