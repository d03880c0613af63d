// The stored dialog template, read back byte by byte against its tables.
#include "resources/popup_dialog_template.h"
#include "resources/popup_ids.h"
#include "tests/resources/le_bytes.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

using namespace resources_test;
const std::span<const std::uint8_t> bytes{resources::popupDialogTemplate};

TEST(PopupDialogTemplate, HeaderFields)
{
    ASSERT_EQ(bytes.size(), 196u);
    EXPECT_EQ(u16At(bytes, 0), 196u);      // cbTemplate
    EXPECT_EQ(u16At(bytes, 2), 0u);        // type
    EXPECT_EQ(u16At(bytes, 4), 850u);      // codepage
    EXPECT_EQ(u16At(bytes, 6), 14u);       // offadlgti
    EXPECT_EQ(u16At(bytes, 8), 1u);        // fsTemplateStatus
    EXPECT_EQ(u16At(bytes, 10), 0xFFFFu);  // iItemFocus: none
    EXPECT_EQ(u16At(bytes, 12), 0u);       // coffPresParams
}

struct ItemRow {
    const char* name;
    std::size_t at;
    std::uint32_t children, cchClass, offClass, cchText, offText, style;
    std::int32_t x, y, cx, cy;
    std::uint32_t id, offPresParams, offCtlData;
    const char* text;
};

const ItemRow itemRows[] = {
    {"frame", 14, 4, 0, 0, 9, 0xA4, 0x80000080, 30, 74, 195, 53, 1, 0xFFFF, 0xAE, "Merivox/2"},
    {"button1", 44, 0, 0, 3, 2, 0xB2, 0x80020400, 4, 3, 60, 12, 0x300A, 0xFFFF, 0xFFFF, "OK"},
    {"button2", 74, 0, 0, 3, 7, 0xB5, 0x80020000, 69, 3, 60, 12, 0x3014, 0xFFFF, 0xFFFF, "Abbruch"},
    {"button3", 104, 0, 0, 3, 5, 0xBD, 0x80020000, 134, 3, 60, 12, 0x301E, 0xFFFF, 0xFFFF, "Hilfe"},
    {"message", 134, 0, 0, 5, 0, 0xC3, 0x80014001, 3, 20, 190, 32, 0x3064, 0xFFFF, 0xFFFF, ""},
};

class PopupDialogTemplateItem : public testing::TestWithParam<ItemRow> {};

TEST_P(PopupDialogTemplateItem, FieldsAsStored)
{
    const ItemRow& r = GetParam();
    EXPECT_EQ(u16At(bytes, r.at + 0), 0u);  // fsFlags
    EXPECT_EQ(u16At(bytes, r.at + 2), r.children);
    EXPECT_EQ(u16At(bytes, r.at + 4), r.cchClass);
    EXPECT_EQ(u16At(bytes, r.at + 6), r.offClass);
    EXPECT_EQ(u16At(bytes, r.at + 8), r.cchText);
    EXPECT_EQ(u16At(bytes, r.at + 10), r.offText);
    EXPECT_EQ(u32At(bytes, r.at + 12), r.style);
    EXPECT_EQ(s16At(bytes, r.at + 16), r.x);
    EXPECT_EQ(s16At(bytes, r.at + 18), r.y);
    EXPECT_EQ(s16At(bytes, r.at + 20), r.cx);
    EXPECT_EQ(s16At(bytes, r.at + 22), r.cy);
    EXPECT_EQ(u16At(bytes, r.at + 24), r.id);
    EXPECT_EQ(u16At(bytes, r.at + 26), r.offPresParams);
    EXPECT_EQ(u16At(bytes, r.at + 28), r.offCtlData);
    // The text the item names, and the NUL behind it.
    EXPECT_EQ(charsAt(bytes, r.offText, r.cchText), r.text);
    EXPECT_EQ(bytes[r.offText + r.cchText], 0u);
}

INSTANTIATE_TEST_SUITE_P(Items, PopupDialogTemplateItem, testing::ValuesIn(itemRows), testsupport::caseName);

TEST(PopupDialogTemplate, FrameControlDataIsTitleBarWithoutSystemMenu)
{
    const std::uint32_t flags = u32At(bytes, 0xAE);
    EXPECT_EQ(flags, 0x00001001u);
    EXPECT_EQ(flags & FCF_SYSMENU, 0u);
}

TEST(PopupDialogTemplate, StylesByName)
{
    const auto style = [](std::size_t at) { return u32At(bytes, at + 12); };
    EXPECT_EQ(style(14), WS_VISIBLE | FS_DLGBORDER);
    EXPECT_EQ(style(44), WS_VISIBLE | WS_TABSTOP | BS_DEFAULT | BS_PUSHBUTTON);
    // Only button 1 is the default; no button asks for help; the message has no mnemonics.
    for (std::size_t at : {44u, 74u, 104u}) EXPECT_EQ(style(at) & BS_HELP, 0u) << at;
    EXPECT_EQ(style(74) & BS_DEFAULT, 0u);
    EXPECT_EQ(style(104) & BS_DEFAULT, 0u);
    EXPECT_EQ(style(134), WS_VISIBLE | WS_GROUP | DT_WORDBREAK | SS_TEXT);
    EXPECT_EQ(style(134) & DT_MNEMONIC, 0u);
}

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
