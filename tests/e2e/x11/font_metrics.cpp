// Prints the system font's metrics as the X11 display measures them, so
// that the end-to-end tests can check the popup's size in dialog units.
#include "platform/x11/display.h"

#include <cstdio>

int main()
{
    auto display = platform::openX11Display(platform::DisplayOpenData{});
    if (!display)
        return 1;
    const platform::FontMetrics metrics = display->systemFontMetrics();
    std::printf("%d %d\n", static_cast<int>(metrics.averageCharWidth), static_cast<int>(metrics.charHeight));
    return 0;
}
