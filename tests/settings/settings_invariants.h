// What holds for the settings of every popup once the command line is read.
// Shared by the unit tests and the fuzz target, so it reports rather than asserts.
#pragma once

#include "settings/popup_settings.h"

#include <cstring>
#include <string>

inline bool shortStringIsSound(const ShortString& text)
{
    return text.length() <= ShortString::maxLength && text.c_str()[text.length()] == '\0';
}

// The first invariant the settings break, or "" when they keep them all.
inline std::string brokenSettingsInvariant(const PopupSettings& settings)
{
    if (!shortStringIsSound(settings.title) || !shortStringIsSound(settings.messageText))
        return "a text is longer than 255 characters or lost its NUL";
    for (std::size_t button = 1; button <= ButtonTexts::count; ++button)
        if (!shortStringIsSound(settings.buttonText[button]))
            return "a button text is longer than 255 characters or lost its NUL";
    if (::memchr(settings.fontNameSize, '\0', sizeof settings.fontNameSize) == nullptr)
        return "the font text has no NUL within 256 bytes";
    if (settings.messageText.empty())
        return "the message is empty";
    if (settings.buttonText[1].empty() && settings.buttonText[2].empty() && settings.buttonText[3].empty() &&
        settings.timeoutSeconds == 0)
        return "neither a button nor a time-out";
    if (settings.alignmentStyle != DT_LEFT && settings.alignmentStyle != DT_CENTER &&
        settings.alignmentStyle != DT_RIGHT)
        return "the alignment is not left, centre or right";
    if (settings.systemModal > 1 || settings.ringBell > 1)
        return "a flag is neither 0 nor 1";
    return "";
}
