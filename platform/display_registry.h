// Inside the platform: opening the display that WinInitialize uses.
#pragma once

namespace platform {

// Opens the display through the installed opener unless one is open already.
bool openDisplay();

}  // namespace platform
