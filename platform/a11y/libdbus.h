// libdbus, without its TRUE and FALSE macros: the platform has constants of
// those names (os2def.h), and the values are the same.
#pragma once

#include <dbus/dbus.h>

#undef TRUE
#undef FALSE
#include "platform/os2def.h"
