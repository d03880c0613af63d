// Parsing a dialog template: a header, then items of 30 bytes in pre-order
// (each item's cChildren items follow it), then texts and control data.
#include "platform/pmwin/dialog_template.h"
#include "platform/doscalls/resource_bytes.h"

namespace platform {
namespace {

constexpr USHORT noOffset = 0xFFFF;

struct ItemParser {
    const ResourceBytes& reader;
    std::size_t firstItem;
    std::size_t itemCount;  // items that fit between the first one and the end
    std::size_t next = 0;   // index of the next item to read

    std::optional<DialogItem> parse(std::size_t depth)
    {
        // Every item is read once, so the walk ends; depth cannot exceed the
        // number of items that fit.
        if (next >= itemCount || depth > itemCount)
            return std::nullopt;
        const std::size_t at = firstItem + next * dialogItemSize;
        ++next;
        DialogItem item;
        auto flags = reader.word(at);
        auto childCount = reader.word(at + 2);
        auto classLength = reader.word(at + 4);
        auto classOffset = reader.word(at + 6);
        auto textLength = reader.word(at + 8);
        auto textOffset = reader.word(at + 10);
        auto style = reader.dword(at + 12);
        auto x = reader.word(at + 16);
        auto y = reader.word(at + 18);
        auto cx = reader.word(at + 20);
        auto cy = reader.word(at + 22);
        auto id = reader.word(at + 24);
        auto controlData = reader.word(at + 28);
        if (!flags || !childCount || !classLength || !classOffset || !textLength || !textOffset || !style || !x ||
            !y || !cx || !cy || !id || !controlData)
            return std::nullopt;
        item.flags = *flags;
        if (*classLength == 0) {
            item.classIndex = *classOffset;
        } else {
            auto name = reader.text(*classOffset, *classLength);
            if (!name)
                return std::nullopt;
            item.className = std::move(*name);
        }
        auto text = reader.text(*textOffset, *textLength);
        if (!text)
            return std::nullopt;
        item.text = std::move(*text);
        item.style = *style;
        item.x = static_cast<SHORT>(*x);
        item.y = static_cast<SHORT>(*y);
        item.cx = static_cast<SHORT>(*cx);
        item.cy = static_cast<SHORT>(*cy);
        item.id = *id;
        if (depth == 0 && *controlData != noOffset) {
            auto creationFlags = reader.dword(*controlData);
            if (!creationFlags)
                return std::nullopt;
            item.creationFlags = *creationFlags;
        }
        if (*childCount > itemCount - next)
            return std::nullopt;  // more children than items left
        for (USHORT child = 0; child < *childCount; ++child) {
            auto parsed = parse(depth + 1);
            if (!parsed)
                return std::nullopt;
            item.children.push_back(std::move(*parsed));
        }
        return item;
    }
};

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < dialogHeaderSize)
        return std::nullopt;
    const ResourceBytes whole(bytes);
    const USHORT declaredSize = *whole.word(0);
    if (declaredSize < dialogHeaderSize || declaredSize > bytes.size())
        return std::nullopt;
    const ResourceBytes reader(bytes.first(declaredSize));

    DialogTemplate parsed;
    parsed.type = *reader.word(2);
    parsed.codepage = *reader.word(4);
    const USHORT firstItem = *reader.word(6);
    parsed.status = *reader.word(8);
    if (USHORT focus = *reader.word(10); focus != noOffset)
        parsed.focusItem = focus;
    if (firstItem < dialogHeaderSize || firstItem + dialogItemSize > declaredSize)
        return std::nullopt;

    ItemParser items{reader, firstItem, (declaredSize - firstItem) / dialogItemSize};
    auto frame = items.parse(0);
    if (!frame)
        return std::nullopt;
    parsed.frame = std::move(*frame);
    return parsed;
}

}  // namespace platform
