// The one display of the process and how WinInitialize obtains it.
#include "platform/display/registry.h"

namespace platform {
namespace {

DisplayOpener installedOpener = nullptr;
std::unique_ptr<Display> displayInUse;

}  // namespace

void setDisplayOpener(DisplayOpener opener)
{
    installedOpener = opener;
}

Display* currentDisplay()
{
    return displayInUse.get();
}

bool openDisplay(const DisplayOpenData& data)
{
    if (displayInUse)
        return true;
    if (!installedOpener)
        return false;
    displayInUse = installedOpener(data);
    return displayInUse != nullptr;
}

void closeCurrentDisplay()
{
    displayInUse.reset();
}

}  // namespace platform
