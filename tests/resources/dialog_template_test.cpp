// The stored dialog template, read back record by record against its tables.
#include "platform/bytes/resource_bytes.h"
#include "platform/pmwin.h"
#include "resources/popup_dialog_template.h"
#include "resources/popup_ids.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the layout of the dialog resource: a header, the item records behind it, then the texts
// and the frame's control data that the records point to. All tests read through one constant view
// and one reader, so they share no changing state and need no order. Offsets stored in a record
// count from the start of the resource, so the same reader fetches an item and its text. Some
// tests compare plain stored numbers, others check the same numbers against their symbolic names.
const std::span<const std::uint8_t> bytes{resources::popupDialogTemplate};
const platform::ResourceBytes reader{bytes};

TEST(PopupDialogTemplate, HeaderFields)
{
    ASSERT_EQ(bytes.size(), 196u);
    const auto header = reader.record<DLGTEMPLATE>(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->cbTemplate, 196u);
    EXPECT_EQ(header->type, 0u);
    EXPECT_EQ(header->codepage, 850u);
    EXPECT_EQ(header->offadlgti, 14u);
    EXPECT_EQ(header->fsTemplateStatus, 1u);
    EXPECT_EQ(header->iItemFocus, 0xFFFFu);  // none
    EXPECT_EQ(header->coffPresParams, 0u);
}

struct ItemRow {
    const char* name;
    std::size_t at;
    DLGTITEM stored;
    const char* text;
};

// Records lie 30 bytes apart behind the 14-byte header, and the last ends at 134 + 30 = 164 =
// 0xA4, where the frame's text starts. Each text takes its length plus a NUL: "OK" at 0xB2 fills
// three bytes, so "Abbruch" starts at 0xB5.
const ItemRow itemRows[] = {
    {"frame", 14, {0, 4, 0, 0, 9, 0xA4, 0x80000080, 30, 74, 195, 53, 1, 0xFFFF, 0xAE}, "Merivox/2"},
    {"button1", 44, {0, 0, 0, 3, 2, 0xB2, 0x80020400, 4, 3, 60, 12, 0x300A, 0xFFFF, 0xFFFF}, "OK"},
    {"button2", 74, {0, 0, 0, 3, 7, 0xB5, 0x80020000, 69, 3, 60, 12, 0x3014, 0xFFFF, 0xFFFF}, "Abbruch"},
    {"button3", 104, {0, 0, 0, 3, 5, 0xBD, 0x80020000, 134, 3, 60, 12, 0x301E, 0xFFFF, 0xFFFF}, "Hilfe"},
    {"message", 134, {0, 0, 0, 5, 0, 0xC3, 0x80014001, 3, 20, 190, 32, 0x3064, 0xFFFF, 0xFFFF}, ""},
};

// An item's fields in stored order, as numbers a failure prints.
std::vector<long> fieldsOf(const DLGTITEM& item)
{
    std::vector<long> fields;
    forEachField(item, [&fields](auto field) { fields.push_back(static_cast<long>(field)); });
    return fields;
}

class PopupDialogTemplateItem : public testing::TestWithParam<ItemRow> {};

TEST_P(PopupDialogTemplateItem, FieldsAsStored)
{
    const ItemRow& r = GetParam();
    const auto item = reader.record<DLGTITEM>(r.at);
    ASSERT_TRUE(item);
    EXPECT_EQ(fieldsOf(*item), fieldsOf(r.stored));
    // The text the item names, and the NUL behind it.
    EXPECT_EQ(reader.text(r.stored.offText, r.stored.cchText), r.text);
    // For the empty message text this is index 0xC3 = 195, the last of the 196 bytes.
    EXPECT_EQ(bytes[r.stored.offText + r.stored.cchText], 0u);
}

INSTANTIATE_TEST_SUITE_P(Items, PopupDialogTemplateItem, testing::ValuesIn(itemRows), testsupport::caseName);

TEST(PopupDialogTemplate, FrameControlDataIsTitleBarWithoutSystemMenu)
{
    // 0xAE is the last field of the frame's row. An unreadable dword becomes 0, which fails the
    // first check.
    const std::uint32_t flags = reader.dword(0xAE).value_or(0);
    EXPECT_EQ(flags, 0x00001001u);
    EXPECT_EQ(flags & FCF_SYSMENU, 0u);
}

TEST(PopupDialogTemplate, StylesByName)
{
    const auto style = [](std::size_t at) { return reader.record<DLGTITEM>(at).value_or(DLGTITEM{}).flStyle; };
    EXPECT_EQ(style(14), WS_VISIBLE | FS_DLGBORDER);
    EXPECT_EQ(style(44), WS_VISIBLE | WS_TABSTOP | BS_DEFAULT | BS_PUSHBUTTON);
    // Only button 1 is the default; no button asks for help; the message has no mnemonics.
    for (std::size_t at : {44u, 74u, 104u}) EXPECT_EQ(style(at) & BS_HELP, 0u) << at;
    EXPECT_EQ(style(74) & BS_DEFAULT, 0u);
    EXPECT_EQ(style(104) & BS_DEFAULT, 0u);
    EXPECT_EQ(style(134), WS_VISIBLE | WS_GROUP | DT_WORDBREAK | SS_TEXT);
    EXPECT_EQ(style(134) & DT_MNEMONIC, 0u);
}

// Control ids are 0x3000 plus a decimal number: 10, 20 and 30 for the buttons, 100 for the message
// (0x3000 + 100 = 0x3064). The time-out result puts the same 100 on 0x4000, which keeps it apart
// from them.
TEST(PopupDialogTemplate, IdsFollowTheirRule)
{
    EXPECT_EQ(ID_BUTTON1, 0x300Au);
    EXPECT_EQ(ID_BUTTON2, 0x3014u);
    EXPECT_EQ(ID_BUTTON3, 0x301Eu);
    EXPECT_EQ(ID_MESSAGE, 0x3064u);
    EXPECT_EQ(RESULT_TIMEOUT, 0x4064u);
    EXPECT_EQ(DLG_POPUP, 1u);
    EXPECT_EQ(TIMER_POPUP, 1u);
    // The time-out result can never be mistaken for a control or the cancel value.
    for (ULONG id : {ID_BUTTON1, ID_BUTTON2, ID_BUTTON3, ID_MESSAGE, DID_CANCEL, DLG_POPUP})
        EXPECT_NE(RESULT_TIMEOUT, id);
}

}  // namespace
