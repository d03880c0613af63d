// The settings a test expects, every field spelled out, and a check of actual
// settings against them that names each field that differs.
#pragma once

#include "settings/popup_settings.h"
#include "settings/usage_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

struct ExpectedSettings {
    bool usage = false;  // the usage popup; the fields below are then not read
    std::string message{};
    std::string title{defaultTitleBanner};
    std::array<std::string, 3> buttons{"", "~OK", ""};
    std::string font{};
    ULONG alignment = DT_LEFT;
    ULONG timeout = 0;
    bool systemModal = false;
    bool ringBell = false;
};

inline ExpectedSettings usagePopup()
{
    ExpectedSettings usage;
    usage.message = std::string(usageText);
    usage.font = std::string(usageFont);
    usage.ringBell = true;
    return usage;
}

inline void expectSettings(const PopupSettings& actual, ExpectedSettings expected)
{
    if (expected.usage)
        expected = usagePopup();
    EXPECT_EQ(actual.messageText.view(), expected.message) << "messageText";
    EXPECT_EQ(actual.title.view(), expected.title) << "title";
    for (std::size_t button = 1; button <= 3; ++button)
        EXPECT_EQ(actual.buttonText[button].view(), expected.buttons[button - 1]) << "buttonText[" << button << "]";
    EXPECT_EQ(actual.fontName(), expected.font) << "fontNameSize";
    EXPECT_EQ(actual.alignmentStyle, expected.alignment) << "alignmentStyle";
    EXPECT_EQ(actual.timeoutSeconds, expected.timeout) << "timeoutSeconds";
    EXPECT_EQ(actual.systemModal, expected.systemModal ? 1 : 0) << "systemModal";
    EXPECT_EQ(actual.ringBell, expected.ringBell ? 1 : 0) << "ringBell";
}
