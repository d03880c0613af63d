/*
 * Leaves the button texts empty, so parseCommandLine then supplies "~OK".
 */
#include "settings/usage_settings.h"

void setUsageSettings(PopupSettings& settings)
{
    settings.setDefaults();
    settings.messageText = usageText;
    settings.setFontNameSize(usageFont);
    settings.ringBell = 1;
}
