// Inside the platform: opening the display that WinInitialize uses.
#pragma once

#include "platform/display.h"

namespace platform {

// Opens the display through the installed opener unless one is open already.
bool openDisplay(const DisplayOpenData& data);

}  // namespace platform
