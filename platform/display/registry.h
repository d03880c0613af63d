// Inside the platform: opening the display that WinInitialize uses.
#pragma once

#include "platform/display.h"

namespace platform {

// Opens the display through the installed opener unless one is open already.
bool openDisplay(const DisplayOpenData& data);

// Makes openDisplay use this display before any opener, until it is lent no
// more (null). The caller keeps it: closing it only stops its use. Tests
// lend their scripted display so that they can look at it afterwards.
void lendDisplay(Display* display);

}  // namespace platform
