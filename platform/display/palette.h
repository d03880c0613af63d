// The popup's colours on every graphical display: the ground, bevels, the ink
// of text and marks, and the Wayland display's own title bar. One palette per
// appearance the desktop may ask for; the terminal keeps the terminal's own.
// Values are 0xRRGGBB.
#pragma once

#include <cstdint>

namespace platform {

struct Palette {
    std::uint32_t face;              // the dialog's ground
    std::uint32_t light;             // bevel highlight
    std::uint32_t shadow;            // bevel shade
    std::uint32_t dark;              // bevel's outer shade, the own frame's border
    std::uint32_t text;
    std::uint32_t grayText;          // a disabled control's text
    std::uint32_t focus;             // the focus mark
    std::uint32_t outline;           // the default button's heavier outline
    std::uint32_t titleBar;          // the own frame's bar while the popup is active
    std::uint32_t inactiveTitleBar;  // and while it is not
    std::uint32_t titleText;         // the title on either bar
};

// What the desktop prefers (platform/appearance/ asks it).
enum class Appearance : std::uint8_t { light, dark, highContrast, highContrastDark };

namespace palettes {

// A light neutral grey, as the popup has always looked.
inline constexpr Palette light{0xDCDAD5, 0xFFFFFF, 0x94928D, 0x303030, 0x101010, 0x808080,
                               0x2E5CA8, 0x303030, 0x2E5CA8, 0x94928D, 0xFFFFFF};
// A dark grey, for a desktop that prefers dark: the same bevels, light ink.
inline constexpr Palette dark{0x303236, 0x4C4F54, 0x1C1D20, 0x101112, 0xEDEDED, 0x8E8E8E,
                              0x8AB4F8, 0xC8CACD, 0x2B5797, 0x45484D, 0xFFFFFF};
// Black on white, every edge black: each pair of ink and ground at least 7:1.
inline constexpr Palette highContrast{0xFFFFFF, 0x000000, 0x555555, 0x000000, 0x000000, 0x555555,
                                      0x0000B0, 0x000000, 0x000000, 0x555555, 0xFFFFFF};
// White on black, the focus in yellow, for high contrast with a dark preference.
inline constexpr Palette highContrastDark{0x000000, 0xFFFFFF, 0xAAAAAA, 0xFFFFFF, 0xFFFFFF, 0xA6A6A6,
                                          0xFFFF00, 0xFFFFFF, 0x00008C, 0x333333, 0xFFFFFF};

}  // namespace palettes

constexpr const Palette& paletteFor(Appearance appearance)
{
    switch (appearance) {
    case Appearance::dark:
        return palettes::dark;
    case Appearance::highContrast:
        return palettes::highContrast;
    case Appearance::highContrastDark:
        return palettes::highContrastDark;
    case Appearance::light:
        break;
    }
    return palettes::light;
}

}  // namespace platform
