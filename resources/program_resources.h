// The program's resource table: the dialog template and the icon, keyed by
// type and id. The start of the program installs it for DosGetResource.
#pragma once

#include "platform/doscalls.h"

#include <span>

namespace resources {

std::span<const platform::ResourceEntry> programResources();

}  // namespace resources
