// One window message as the routing hands it to a handler, by reference.
#pragma once

#include "platform/os2def.h"

struct DialogMessage {
    HWND window = NULLHANDLE;  // the window the message was sent to
    ULONG message = 0;
    bool handled = false;  // answered by a handler (or by the default processing)
    MPARAM param1 = nullptr;
    MPARAM param2 = nullptr;
    MRESULT result = nullptr;  // what goes back to the sender
};
