// A dialog template parsed into its stored records (DLGTEMPLATE, DLGTITEM in
// pmwin.h) with the texts they point to, as a tree. Parsing creates nothing,
// so a malformed template is refused before any window exists.
#pragma once

#include "platform/pmwin.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DialogItem : DLGTITEM {
    std::string className;  // empty for a predefined class (classIndex)
    std::string text;
    // The frame's creation flags, from the item's control data.
    std::optional<ULONG> creationFlags;
    std::vector<DialogItem> children;

    // The predefined class (WC_*_INDEX) when the item names no class.
    USHORT classIndex() const { return cchClassName == 0 ? offClassName : USHORT(0); }
};

struct DialogTemplate : DLGTEMPLATE {
    DialogItem frame;  // the first item, with its controls as children

    // Index of the item to focus first; none when the template names none.
    std::optional<USHORT> focusItem() const
    {
        return iItemFocus == DLG_NO_OFFSET ? std::nullopt : std::optional<USHORT>(iItemFocus);
    }
};

// nullopt when any count, offset or length lies outside the template's
// bytes (the smaller of its own size field and the bytes given).
std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> bytes);

}  // namespace platform
