// DLG_POPUP assembled from its fields at compile time. The layout is checked
// where it is built: a change of a text or a field that moves anything else
// fails to compile.
#include "resources/popup_dialog_template.h"

#include "platform/pmwin.h"
#include "resources/byte_writer.h"
#include "resources/popup_ids.h"

#include <string_view>

namespace resources {
namespace {

constexpr std::size_t headerSize = storedSize<DLGTEMPLATE>();
constexpr std::size_t itemSize = storedSize<DLGTITEM>();
constexpr std::size_t itemCount = 5;
constexpr USHORT noOffset = DLG_NO_OFFSET;

// The text area follows the items; each piece is placed right behind the one
// before it, in this order.
constexpr std::string_view frameText = "Merivox/2";
constexpr std::string_view button1Text = "OK";
constexpr std::string_view button2Text = "Abbruch";
constexpr std::string_view button3Text = "Hilfe";
constexpr std::string_view messageText = "";
constexpr ULONG frameCreationFlags = FCF_TITLEBAR | FCF_NOBYTEALIGN;

constexpr std::size_t textArea = headerSize + itemCount * itemSize;
constexpr std::size_t frameTextAt = textArea;
constexpr std::size_t frameCtlDataAt = frameTextAt + frameText.size() + 1;
constexpr std::size_t button1TextAt = frameCtlDataAt + sizeof(ULONG);
constexpr std::size_t button2TextAt = button1TextAt + button1Text.size() + 1;
constexpr std::size_t button3TextAt = button2TextAt + button2Text.size() + 1;
constexpr std::size_t messageTextAt = button3TextAt + button3Text.size() + 1;
constexpr std::size_t templateEnd = messageTextAt + messageText.size() + 1;

static_assert(textArea == 0xA4);
static_assert(frameCtlDataAt == 0xAE);
static_assert(button1TextAt == 0xB2);
static_assert(button2TextAt == 0xB5);
static_assert(button3TextAt == 0xBD);
static_assert(messageTextAt == 0xC3);
static_assert(templateEnd == popupDialogTemplateSize);

constexpr USHORT u16(std::size_t value) { return static_cast<USHORT>(value); }

constexpr DLGTEMPLATE header{
    .cbTemplate = u16(templateEnd),
    .type = 0,
    .codepage = 850,
    .offadlgti = u16(headerSize),
    .fsTemplateStatus = 1,
    .iItemFocus = 0xFFFF,  // no item is named for the first focus
    .coffPresParams = 0,
};

constexpr ULONG buttonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

constexpr DLGTITEM pushButton(ULONG n, ULONG extraStyle, std::string_view text, std::size_t textAt)
{
    return {
        .fsFlags = 0, .cChildren = 0, .cchClassName = 0, .offClassName = WC_BUTTON_INDEX,
        .cchText = u16(text.size()), .offText = u16(textAt),
        .flStyle = buttonStyle | extraStyle,
        .x = static_cast<SHORT>(4 + 65 * (n - 1)), .y = 3, .cx = 60, .cy = 12,
        .id = u16(pushButtonId(n)), .offPresParams = noOffset, .offCtlData = noOffset,
    };
}

constexpr std::array<DLGTITEM, itemCount> items{{
    {   // the dialog frame; its four controls follow as its children
        .fsFlags = 0, .cChildren = 4, .cchClassName = 0, .offClassName = 0,
        .cchText = u16(frameText.size()), .offText = u16(frameTextAt),
        .flStyle = WS_VISIBLE | FS_DLGBORDER,
        .x = 30, .y = 74, .cx = 195, .cy = 53,
        .id = u16(DLG_POPUP), .offPresParams = noOffset, .offCtlData = u16(frameCtlDataAt),
    },
    pushButton(1, BS_DEFAULT, button1Text, button1TextAt),
    pushButton(2, 0, button2Text, button2TextAt),
    pushButton(3, 0, button3Text, button3TextAt),
    {   // the message: word-wrapped static text, left-aligned from its top edge
        .fsFlags = 0, .cChildren = 0, .cchClassName = 0, .offClassName = WC_STATIC_INDEX,
        .cchText = u16(messageText.size()), .offText = u16(messageTextAt),
        .flStyle = WS_VISIBLE | WS_GROUP | DT_WORDBREAK | SS_TEXT | DT_LEFT | DT_TOP,
        .x = 3, .y = 20, .cx = 190, .cy = 32,
        .id = u16(ID_MESSAGE), .offPresParams = noOffset, .offCtlData = noOffset,
    },
}};

static_assert(items[1].flStyle == 0x80020400 && items[2].flStyle == 0x80020000);
static_assert(items[3].x == 134 && items[4].flStyle == 0x80014001);

constexpr auto assemble()
{
    ByteWriter<popupDialogTemplateSize> w;
    w.record(header);
    for (const DLGTITEM& item : items)
        w.record(item);
    w.text(frameText);
    w.u32(frameCreationFlags);
    w.text(button1Text);
    w.text(button2Text);
    w.text(button3Text);
    w.text(messageText);
    return w;
}

constexpr auto assembled = assemble();
static_assert(assembled.at == popupDialogTemplateSize, "every byte of the template is written");

}  // namespace

constinit const std::array<std::uint8_t, popupDialogTemplateSize> popupDialogTemplate = assembled.bytes;

}  // namespace resources
