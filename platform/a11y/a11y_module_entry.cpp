// The one symbol the accessibility module exports. The program hands it the
// display that shows the popup and the accessibility bus's address; it gets
// back a display that also serves the popup on that bus and owns the one it
// was given, or null (the given display stays the caller's).
#include "platform/a11y/accessible_display.h"

extern "C" __attribute__((visibility("default"))) platform::Display*
merivox2_open_accessible_display(platform::Display* shown, const char* busAddress)
{
    std::unique_ptr<platform::Display> owned(shown);
    auto display = platform::a11y::AccessibleDisplay::open(owned, busAddress ? busAddress : "");
    if (!display) {
        owned.release();  // still the caller's
        return nullptr;
    }
    return display.release();
}
