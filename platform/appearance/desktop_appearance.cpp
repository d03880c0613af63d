#include "platform/appearance/desktop_appearance.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

namespace platform::appearance {
namespace {

// A running portal answers within a millisecond; a hung one holds the popup
// back no longer than this.
constexpr std::chrono::milliseconds answerTimeout{100};

constexpr std::uint32_t preferDark = 1;
constexpr std::uint32_t highContrast = 1;

// Settings.Read, which every version of the portal answers (ReadOne is
// newer); its answer is the value in one variant more, which the reply's
// reading unwraps.
a11y::wire::MethodCall settingQuestion(const char* key)
{
    a11y::wire::MethodCall call;
    call.destination = "org.freedesktop.portal.Desktop";
    call.path = "/org/freedesktop/portal/desktop";
    call.interface = "org.freedesktop.portal.Settings";
    call.member = "Read";
    call.arguments = {"org.freedesktop.appearance", key};
    call.noAutoStart = true;
    return call;
}

}  // namespace

AppearanceQuery::AppearanceQuery(a11y::SessionBus& sessionBus) : bus(sessionBus)
{
    if (bus.connected())
        questions = bus.queue({settingQuestion("color-scheme"), settingQuestion("contrast")});
}

Appearance AppearanceQuery::appearance()
{
    std::optional<std::uint32_t> answers[2];
    if (!questions.empty() && bus.connected()) {
        const auto replies = bus.collect(questions, a11y::SessionBus::Clock::now() + answerTimeout);
        for (std::size_t i = 0; i < replies.size() && i < 2; ++i)
            if (replies[i])
                answers[i] = a11y::wire::variantUnsigned(*replies[i]);
    }
    return chooseAppearance(answers[0], answers[1], std::getenv("GTK_THEME"));
}

Appearance chooseAppearance(std::optional<std::uint32_t> colorScheme, std::optional<std::uint32_t> contrast,
                            const char* gtkTheme)
{
    const std::string_view theme = gtkTheme ? gtkTheme : "";
    const std::string_view name = theme.substr(0, theme.find(':'));
    const bool themeIsDark = theme.ends_with(":dark") || name == "HighContrastInverse";
    const bool themeIsHighContrast = name == "HighContrast" || name == "HighContrastInverse";

    const bool dark = colorScheme ? *colorScheme == preferDark : themeIsDark;
    const bool high = contrast ? *contrast == highContrast : themeIsHighContrast;
    if (high)
        return dark ? Appearance::highContrastDark : Appearance::highContrast;
    return dark ? Appearance::dark : Appearance::light;
}

}  // namespace platform::appearance
