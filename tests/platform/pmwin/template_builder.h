// Builds dialog template bytes from items, so that the window layer is
// tested on templates of the test's own making.
#pragma once

#include "platform/pmwin.h"
#include "resources/byte_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct TemplateItem {
    USHORT classIndex = 0;
    std::string text;
    ULONG style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    USHORT id = 0;
    std::optional<ULONG> creationFlags;
    std::vector<TemplateItem> children;
};

// Overwrites one 16-bit field of a built template (to damage it on purpose).
inline void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

namespace detail {

inline void inPreOrder(const TemplateItem& item, std::vector<const TemplateItem*>& order)
{
    order.push_back(&item);
    for (const TemplateItem& child : item.children)
        inPreOrder(child, order);
}

}  // namespace detail

// Header, items in pre-order, then each item's text with its NUL and the
// frame's control data, written through the records' one description.
inline std::vector<std::uint8_t> buildTemplate(const TemplateItem& frame, USHORT focusItem = DLG_NO_OFFSET)
{
    std::vector<const TemplateItem*> order;
    detail::inPreOrder(frame, order);
    const std::size_t itemsAt = storedSize<DLGTEMPLATE>();
    std::size_t dataAt = itemsAt + storedSize<DLGTITEM>() * order.size();

    std::vector<DLGTITEM> items;
    for (const TemplateItem* item : order) {
        DLGTITEM stored;
        stored.cChildren = static_cast<USHORT>(item->children.size());
        stored.offClassName = item->classIndex;
        stored.cchText = static_cast<USHORT>(item->text.size());
        stored.offText = static_cast<USHORT>(dataAt);
        dataAt += item->text.size() + 1;
        stored.flStyle = item->style;
        stored.x = item->x, stored.y = item->y, stored.cx = item->cx, stored.cy = item->cy;
        stored.id = item->id;
        stored.offPresParams = DLG_NO_OFFSET;
        stored.offCtlData = DLG_NO_OFFSET;
        if (item->creationFlags) {
            stored.offCtlData = static_cast<USHORT>(dataAt);
            dataAt += sizeof(ULONG);
        }
        items.push_back(stored);
    }

    DLGTEMPLATE header;
    header.cbTemplate = static_cast<USHORT>(dataAt);
    header.codepage = 850;
    header.offadlgti = static_cast<USHORT>(itemsAt);
    header.fsTemplateStatus = 1;
    header.iItemFocus = focusItem;

    resources::GrowingByteWriter w;
    w.record(header);
    for (const DLGTITEM& item : items)
        w.record(item);
    for (const TemplateItem* item : order) {
        w.text(item->text);
        if (item->creationFlags)
            w.u32(*item->creationFlags);
    }
    return std::move(w.bytes);
}

// Ids of the test dialog's controls.
inline constexpr USHORT testDialogId = 1;
inline constexpr USHORT testButton1 = 101;
inline constexpr USHORT testButton2 = 102;
inline constexpr USHORT testButton3 = 103;
inline constexpr USHORT testMessage = 200;

// A dialog shaped like a popup: three push buttons in a row (the first the
// default) and a word-wrapping message above them.
inline TemplateItem testDialog(ULONG frameStyle = WS_VISIBLE | FS_DLGBORDER)
{
    TemplateItem frame{0, "Template title", frameStyle, 30, 74, 195, 53, testDialogId, FCF_TITLEBAR | FCF_NOBYTEALIGN, {}};
    frame.children = {
        {WC_BUTTON_INDEX, "~One", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 4, 3, 60, 12, testButton1, std::nullopt, {}},
        {WC_BUTTON_INDEX, "~Two", WS_VISIBLE | WS_TABSTOP, 69, 3, 60, 12, testButton2, std::nullopt, {}},
        {WC_BUTTON_INDEX, "T~hree", WS_VISIBLE | WS_TABSTOP, 134, 3, 60, 12, testButton3, std::nullopt, {}},
        {WC_STATIC_INDEX, "Template message", WS_VISIBLE | WS_GROUP | DT_WORDBREAK | SS_TEXT, 3, 20, 190, 32,
         testMessage, std::nullopt, {}},
    };
    return frame;
}

}  // namespace testsupport
