// Everything that decides how one popup looks and behaves.
//
// A plain aggregate: zero-initialised, every field is zero or empty, which is
// how the dialog object that holds it comes into being. setDefaults gives the
// fields the values a popup starts from before the command line is read.
#pragma once

#include "platform/os2def.h"
#include "resources/popup_ids.h"
#include "settings/short_string.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

// "Merivox/2 V.1.0", a blank and the notice; the build gives the copyright
// year and holder that the manual page and the packages show too.
#ifndef MERIVOX_COPYRIGHT
#error "MERIVOX_COPYRIGHT (the copyright year and holder) comes from the build"
#endif
inline constexpr std::string_view defaultTitleBanner = "Merivox/2 V.1.0 (c) " MERIVOX_COPYRIGHT;

// The texts of push buttons 1 to pushButtonCount, indexed as the buttons are numbered.
struct ButtonTexts {
    static constexpr std::size_t count = pushButtonCount;

    ShortString& operator[](std::size_t button) { return texts[indexOf(button)]; }
    const ShortString& operator[](std::size_t button) const { return texts[indexOf(button)]; }

    ShortString texts[count];

private:
    static std::size_t indexOf(std::size_t button)
    {
        if (button < 1 || button > count)
            throw std::out_of_range("push buttons are numbered 1 to 3");
        return button - 1;
    }
};

struct PopupSettings {
    static constexpr std::size_t maxFontNameSize = 255;

    ShortString title;
    ShortString messageText;                      // a line feed breaks the line
    ButtonTexts buttonText;                       // empty hides the button; "~" marks a mnemonic
    char fontNameSize[maxFontNameSize + 1] = {};  // "points.Face" as given; empty: the control's font
    ULONG alignmentStyle = 0;                     // DT_LEFT, DT_CENTER or DT_RIGHT
    ULONG timeoutSeconds = 0;                     // 0: no time-out
    BYTE systemModal = 0;                         // 0 or 1
    BYTE ringBell = 0;                            // 0 or 1

    // Back to the values a popup starts from: the title banner, everything
    // else zero or empty.
    void setDefaults();
    // Stores the first 255 bytes of text as the font, NUL-terminated.
    void setFontNameSize(std::string_view text);
    std::string_view fontName() const;
};
