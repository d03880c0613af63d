// A dialog template parsed into plain fields. Parsing creates nothing, so a
// malformed template is refused before any window exists.
#pragma once

#include "platform/os2def.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DialogItem {
    USHORT flags = 0;
    // A predefined class by index (cchClassName 0), else the class name.
    USHORT classIndex = 0;
    std::string className;
    std::string text;
    ULONG style = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    USHORT id = 0;
    // The frame's creation flags, from the item's control data.
    std::optional<ULONG> creationFlags;
    std::vector<DialogItem> children;
};

struct DialogTemplate {
    USHORT type = 0;
    USHORT codepage = 0;
    USHORT status = 0;
    std::optional<USHORT> focusItem;  // index of the item to focus; none for 0xFFFF
    DialogItem frame;                 // the first item, with its controls as children
};

inline constexpr std::size_t dialogHeaderSize = 14;
inline constexpr std::size_t dialogItemSize = 30;

// nullopt when any count, offset or length lies outside the template's
// bytes (the smaller of its own size field and the bytes given).
std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> bytes);

}  // namespace platform
