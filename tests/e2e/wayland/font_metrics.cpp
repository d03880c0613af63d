// Prints the system font's average character width and height as the
// Wayland display measures them, so the tests can turn dialog units into
// surface coordinates: "width height".
#include "platform/wayland/display.h"

#include <cstdio>

int main()
{
    auto display = platform::openWaylandDisplay(platform::DisplayOpenData{});
    if (!display)
        return 1;
    const platform::FontMetrics metrics = display->systemFontMetrics();
    std::printf("%d %d\n", static_cast<int>(metrics.averageCharWidth), static_cast<int>(metrics.charHeight));
    return 0;
}
