// The one symbol the X11 module exports: the program looks it up by name
// after loading the module, and owns the display it returns.
#include "platform/x11/display.h"

extern "C" __attribute__((visibility("default"))) platform::Display*
merivox2_open_display(const platform::DisplayOpenData* data)
{
    return data ? platform::openX11Display(*data).release() : nullptr;
}
