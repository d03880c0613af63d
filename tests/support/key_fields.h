// A key event's WM_CHAR fields (flags, virtual key, character) as one value,
// for tables of expected keys.
#pragma once

#include "platform/display.h"

#include <tuple>

namespace testsupport {

inline std::tuple<USHORT, USHORT, char32_t> keyFields(const platform::DisplayEvent& event)
{
    return {event.keyFlags, event.virtualKey, event.character};
}

}  // namespace testsupport
