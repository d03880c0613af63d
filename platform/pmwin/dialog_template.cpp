// Parsing a dialog template: the header, then items in pre-order (each
// item's cChildren items follow it), then texts and control data.
#include "platform/pmwin/dialog_template.h"
#include "platform/bytes/resource_bytes.h"

namespace platform {
namespace {

constexpr std::size_t headerSize = storedSize<DLGTEMPLATE>();
constexpr std::size_t itemSize = storedSize<DLGTITEM>();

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
        auto stored = reader.record<DLGTITEM>(firstItem + next * itemSize);
        ++next;
        if (!stored)
            return std::nullopt;
        DialogItem item;
        static_cast<DLGTITEM&>(item) = *stored;
        if (item.cchClassName != 0) {
            auto name = reader.text(item.offClassName, item.cchClassName);
            if (!name)
                return std::nullopt;
            item.className = std::move(*name);
        }
        auto text = reader.text(item.offText, item.cchText);
        if (!text)
            return std::nullopt;
        item.text = std::move(*text);
        if (depth == 0 && item.offCtlData != DLG_NO_OFFSET) {
            auto creationFlags = reader.dword(item.offCtlData);
            if (!creationFlags)
                return std::nullopt;
            item.creationFlags = *creationFlags;
        }
        if (item.cChildren > itemCount - next)
            return std::nullopt;  // more children than items left
        for (USHORT child = 0; child < item.cChildren; ++child) {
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
    auto header = ResourceBytes(bytes).record<DLGTEMPLATE>(0);
    if (!header || header->cbTemplate < headerSize || header->cbTemplate > bytes.size())
        return std::nullopt;
    const ResourceBytes reader(bytes.first(header->cbTemplate));
    if (header->offadlgti < headerSize || header->offadlgti + itemSize > header->cbTemplate)
        return std::nullopt;

    DialogTemplate parsed;
    static_cast<DLGTEMPLATE&>(parsed) = *header;
    ItemParser items{reader, header->offadlgti, (header->cbTemplate - header->offadlgti) / itemSize};
    auto frame = items.parse(0);
    if (!frame)
        return std::nullopt;
    parsed.frame = std::move(*frame);
    return parsed;
}

}  // namespace platform
