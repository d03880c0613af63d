// The appearance the portal's two settings and GTK_THEME choose; what the
// portal answers wins over the theme's name, setting by setting.
#include "platform/appearance/desktop_appearance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using platform::Appearance;
using platform::appearance::AppearanceQuery;
using platform::appearance::chooseAppearance;

struct ChoiceCase {
    std::optional<std::uint32_t> colorScheme;
    std::optional<std::uint32_t> contrast;
    const char* gtkTheme;
    Appearance expected;
};

TEST(AppearanceChoice, FollowsThePortalThenTheTheme)
{
    const ChoiceCase cases[] = {
        {std::nullopt, std::nullopt, nullptr, Appearance::light},
        {0, 0, nullptr, Appearance::light},               // no preference
        {1, 0, nullptr, Appearance::dark},                // prefer dark
        {2, 0, nullptr, Appearance::light},               // prefer light
        {0, 1, nullptr, Appearance::highContrast},
        {1, 1, nullptr, Appearance::highContrastDark},
        {7, 9, nullptr, Appearance::light},               // values the portal may add later
        {std::nullopt, std::nullopt, "Adwaita:dark", Appearance::dark},
        {std::nullopt, std::nullopt, "Adwaita", Appearance::light},
        {std::nullopt, std::nullopt, "", Appearance::light},
        {std::nullopt, std::nullopt, "dark", Appearance::light},       // a theme's name, not a variant
        {std::nullopt, std::nullopt, "Adwaita:darker", Appearance::light},
        {std::nullopt, std::nullopt, "HighContrast", Appearance::highContrast},
        {std::nullopt, std::nullopt, "HighContrastInverse", Appearance::highContrastDark},
        {std::nullopt, std::nullopt, "HighContrast:dark", Appearance::highContrastDark},
        {0, std::nullopt, "Adwaita:dark", Appearance::light},          // the portal says no preference
        {1, std::nullopt, "HighContrast", Appearance::highContrastDark},  // contrast from the theme
        {std::nullopt, 0, "HighContrastInverse", Appearance::dark},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(chooseAppearance(c.colorScheme, c.contrast, c.gtkTheme), c.expected)
            << (c.colorScheme ? int(*c.colorScheme) : -1) << " " << (c.contrast ? int(*c.contrast) : -1) << " "
            << (c.gtkTheme ? c.gtkTheme : "(unset)");
}

// No session bus: nothing is asked and GTK_THEME alone decides.
TEST(AppearanceQueryWithoutABus, TakesTheTheme)
{
    platform::a11y::SessionBus nowhere("unix:path=/nonexistent/merivox2-no-bus");
    ASSERT_FALSE(nowhere.connected());
    setenv("GTK_THEME", "Adwaita:dark", 1);
    EXPECT_EQ(AppearanceQuery(nowhere).appearance(), Appearance::dark);
    unsetenv("GTK_THEME");
    EXPECT_EQ(AppearanceQuery(nowhere).appearance(), Appearance::light);
}

}  // namespace
