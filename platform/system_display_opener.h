// Installs the system's display chooser (X11, then the terminal) for WinInitialize.
#pragma once

namespace platform {

void useSystemDisplays();

}  // namespace platform
