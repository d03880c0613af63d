// The desktop's appearance, as the desktop portal's settings give it
// (org.freedesktop.appearance: color-scheme 1 prefers dark, contrast 1 asks
// for high contrast), else as GTK_THEME names a theme. Asked on the program's
// own session bus connection, beside the accessibility question.
#pragma once

#include "platform/a11y/switch/session_bus.h"
#include "platform/display/palette.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::appearance {

// The two settings are queued on the bus when the query is made and read
// when the answer is wanted. The portal is not started to answer: a desktop
// that has not started it gets what GTK_THEME says.
class AppearanceQuery {
public:
    // The bus outlives the query; it may be unconnected.
    explicit AppearanceQuery(a11y::SessionBus& sessionBus);
    AppearanceQuery(const AppearanceQuery&) = delete;
    AppearanceQuery& operator=(const AppearanceQuery&) = delete;

    // Waits a short, bounded time for the portal's answers.
    Appearance appearance();

private:
    a11y::SessionBus& bus;
    std::vector<std::uint32_t> questions;
};

// The appearance from the portal's color-scheme and contrast (nullopt: not
// answered) and, for what the portal did not answer, GTK_THEME (null: unset):
// a theme ending in ":dark" is dark, "HighContrast" and "HighContrastInverse"
// are GTK's own high-contrast themes.
Appearance chooseAppearance(std::optional<std::uint32_t> colorScheme, std::optional<std::uint32_t> contrast,
                            const char* gtkTheme);

}  // namespace platform::appearance
