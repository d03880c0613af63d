// The one symbol the Wayland module exports: the program looks it up by
// name after loading the module, and owns the display it returns.
#include "platform/wayland/display.h"

extern "C" __attribute__((visibility("default"))) platform::Display*
merivox2_open_display(const platform::DisplayOpenData* data)
{
    return data ? platform::openWaylandDisplay(*data).release() : nullptr;
}
