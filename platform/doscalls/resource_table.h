// The program's resource table, as DosGetResource finds it.
#pragma once

#include "platform/os2def.h"

#include <cstddef>
#include <span>

namespace platform {

struct ResourceEntry {
    ULONG type;
    ULONG id;
    std::span<const std::uint8_t> bytes;
};

// Installs the table that DosGetResource(NULLHANDLE, ...) looks in. The
// entries must outlive every lookup (the program's table is static).
void setProgramResources(std::span<const ResourceEntry> entries);

}  // namespace platform
