/*
 * Resets the settings and stores the font name in a fixed, zero-padded buffer that is read back up
 * to its first NUL.
 */
#include "settings/popup_settings.h"

#include <algorithm>
#include <cstring>

void PopupSettings::setDefaults()
{
    title = defaultTitleBanner;
    messageText.clear();
    for (ShortString& text : buttonText.texts)
        text.clear();
    std::memset(fontNameSize, 0, sizeof fontNameSize);
    alignmentStyle = DT_LEFT;
    timeoutSeconds = 0;
    systemModal = 0;
    ringBell = 0;
}

void PopupSettings::setFontNameSize(std::string_view text)
{
    const std::size_t kept = std::min(text.size(), maxFontNameSize);
    // Clears what a longer earlier name would leave behind; text must not point into this buffer.
    std::memset(fontNameSize, 0, sizeof fontNameSize);
    if (kept > 0)
        std::memcpy(fontNameSize, text.data(), kept);
}

std::string_view PopupSettings::fontName() const
{
    return {fontNameSize, ::strnlen(fontNameSize, sizeof fontNameSize)};
}
