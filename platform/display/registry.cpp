// The one display of the process and how WinInitialize obtains it.
#include "platform/display/registry.h"

namespace platform {
namespace {

DisplayOpener installedOpener = nullptr;
Display* lentDisplay = nullptr;
std::unique_ptr<Display> ownedDisplay;
// Points at the lent display or at ownedDisplay's object; null means that none is open.
Display* displayInUse = nullptr;

}  // namespace

void setDisplayOpener(DisplayOpener opener)
{
    installedOpener = opener;
}

void lendDisplay(Display* display)
{
    lentDisplay = display;
}

Display* currentDisplay()
{
    return displayInUse;
}

bool openDisplay(const DisplayOpenData& data)
{
    if (displayInUse)
        return true;
    if (lentDisplay) {
        // ownedDisplay stays empty here, so closing does not destroy what the lender keeps.
        displayInUse = lentDisplay;
        return true;
    }
    if (!installedOpener)
        return false;
    ownedDisplay = installedOpener(data);
    // Stays null if the opener gives nothing, and a later call tries again.
    displayInUse = ownedDisplay.get();
    return displayInUse != nullptr;
}

void closeCurrentDisplay()
{
    // Cleared first, so currentDisplay() gives null while the display is destroyed.
    displayInUse = nullptr;
    ownedDisplay.reset();
}

}  // namespace platform
