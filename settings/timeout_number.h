// The number behind "/T:". Never fails: text that is no number reads as the
// number its trailing digits write, usually 0.
#pragma once

#include "platform/os2def.h"

#include <string_view>

// Blanks around the value are ignored. "$" in front makes it hexadecimal,
// else "-" in front makes it negative. The digits are read from the end
// backwards up to the first character that is not a digit of the base, and
// the arithmetic wraps at 2^32: "-5" is 4294967291, "1x5" is 5, "5s" is 0.
ULONG readTimeoutNumber(std::string_view value);
