// Inside the platform: opening the display that WinInitialize uses.
#pragma once

#include "platform/display.h"

#include <string>

namespace platform {

// Opens the display through the installed opener unless one is open already.
bool openDisplay(const DisplayOpenData& data);

// A display that the environment names but that cannot show the popup says
// why, in a few words that follow "no display to show the popup on, and"
// (the terminal type dumb cannot place the cursor, ...). The system's
// chooser puts them into its one stderr line.
void noteDisplayUnusable(std::string reason);

// Makes openDisplay use this display before any opener, until it is lent no
// more (null). The caller keeps it: closing it only stops its use. Tests
// lend their scripted display so that they can look at it afterwards.
void lendDisplay(Display* display);

}  // namespace platform
