// The usage popup: what the popup shows when the command line names no message.
#pragma once

#include "settings/popup_settings.h"

#include <string_view>

// Four lines joined by line feeds, no line feed after the last. Its tildes are
// shown as they are.
inline constexpr std::string_view usageText =
    "Merivox2 \"Message Line1~Line2~...\"\n"
    "         \"Title\" /F:\"Font Name\" /Bell\n"
    "         /T:<Sec.> /SM /A:[L,C,R]\n"
    "         /B[1..3]:\"ButtonText[1..3]\"";
static_assert(pushButtonCount == 3, "the usage text names push buttons 1 to 3");

inline constexpr std::string_view usageFont = "12.System VIO";

// Throws away whatever the command line set and shows the usage text in the
// usage font, with the bell.
void setUsageSettings(PopupSettings& settings);
