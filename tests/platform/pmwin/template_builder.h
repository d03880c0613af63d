// Builds dialog template bytes from items, so that the window layer is
// tested on templates of the test's own making.
#pragma once

#include "platform/os2def.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct TemplateItem {
    USHORT classIndex = 0;
    std::string text;
    ULONG style = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    USHORT id = 0;
    std::optional<ULONG> creationFlags;
    std::vector<TemplateItem> children;
};

inline void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline std::uint32_t getWord(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (std::uint32_t(bytes[at + 1]) << 8);
}

namespace detail {

inline void countItems(const TemplateItem& item, std::vector<const TemplateItem*>& order)
{
    order.push_back(&item);
    for (const TemplateItem& child : item.children)
        countItems(child, order);
}

}  // namespace detail

// Header, items in pre-order, then each item's text with its NUL and the
// frame's control data.
inline std::vector<std::uint8_t> buildTemplate(const TemplateItem& frame, USHORT focusItem = 0xFFFF)
{
    std::vector<const TemplateItem*> order;
    detail::countItems(frame, order);
    const std::size_t itemsAt = 14;
    std::size_t dataAt = itemsAt + 30 * order.size();
    std::vector<std::uint8_t> bytes(dataAt, 0);
    putWord(bytes, 4, 850);
    putWord(bytes, 6, static_cast<std::uint32_t>(itemsAt));
    putWord(bytes, 8, 1);
    putWord(bytes, 10, focusItem);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TemplateItem& item = *order[i];
        const std::size_t at = itemsAt + 30 * i;
        putWord(bytes, at + 2, static_cast<std::uint32_t>(item.children.size()));
        putWord(bytes, at + 6, item.classIndex);
        putWord(bytes, at + 8, static_cast<std::uint32_t>(item.text.size()));
        putWord(bytes, at + 10, static_cast<std::uint32_t>(bytes.size()));
        for (char c : item.text)
            bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
        putWord(bytes, at + 12, item.style & 0xFFFF);
        putWord(bytes, at + 14, item.style >> 16);
        putWord(bytes, at + 16, static_cast<USHORT>(item.x));
        putWord(bytes, at + 18, static_cast<USHORT>(item.y));
        putWord(bytes, at + 20, static_cast<USHORT>(item.cx));
        putWord(bytes, at + 22, static_cast<USHORT>(item.cy));
        putWord(bytes, at + 24, item.id);
        putWord(bytes, at + 26, 0xFFFF);
        putWord(bytes, at + 28, 0xFFFF);
        if (item.creationFlags) {
            putWord(bytes, at + 28, static_cast<std::uint32_t>(bytes.size()));
            const std::size_t flagsAt = bytes.size();
            bytes.resize(flagsAt + 4);
            putWord(bytes, flagsAt, *item.creationFlags & 0xFFFF);
            putWord(bytes, flagsAt + 2, *item.creationFlags >> 16);
        }
    }
    putWord(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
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
