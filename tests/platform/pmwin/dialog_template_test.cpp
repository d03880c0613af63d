// The template parser on bytes: a good template, and every way the bytes
// can lie about themselves.
#include "platform/bytes/resource_bytes.h"
#include "platform/pmwin/dialog_template.h"
#include "tests/platform/pmwin/template_builder.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::parseDialogTemplate;

namespace {

// Feeds byte-built dialog templates to parseDialogTemplate and checks that good ones come back as
// a tree of items and damaged ones as no result. Most tests start from
// buildTemplate(testDialog()): a 14-byte header, five items of 30 bytes from offset 14, then the
// texts from offset 164, 217 bytes in all. Damage is done by overwriting 16-bit fields at fixed
// offsets, so those offsets hold only while the record layout checked by DialogTemplateRecords
// does.
TEST(DialogTemplateParser, ParsesHeaderItemsAndChildrenInOrder)
{
    const auto bytes = buildTemplate(testDialog(), 2);
    auto parsed = parseDialogTemplate(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->codepage, 850);
    EXPECT_EQ(parsed->focusItem(), 2);
    const platform::DialogItem& frame = parsed->frame;
    EXPECT_EQ(frame.text, "Template title");
    EXPECT_EQ(frame.flStyle, WS_VISIBLE | FS_DLGBORDER);
    EXPECT_EQ(frame.creationFlags, FCF_TITLEBAR | FCF_NOBYTEALIGN);
    EXPECT_EQ(frame.x, 30);
    EXPECT_EQ(frame.cy, 53);
    ASSERT_EQ(frame.children.size(), 4u);
    EXPECT_EQ(frame.children[0].id, testButton1);
    EXPECT_EQ(frame.children[0].classIndex(), WC_BUTTON_INDEX);
    EXPECT_EQ(frame.children[0].flStyle, WS_VISIBLE | WS_TABSTOP | BS_DEFAULT);
    EXPECT_EQ(frame.children[2].text, "T~hree");
    EXPECT_EQ(frame.children[2].x, 134);
    EXPECT_EQ(frame.children[3].classIndex(), WC_STATIC_INDEX);
    EXPECT_EQ(frame.children[3].text, "Template message");
}

// The one description of the records against the published layout: each
// field at its offset, with its width, little-endian.
TEST(DialogTemplateRecords, HaveThePublishedLayout)
{
    // Nearly every byte of the record is different, so a swapped, missing or wrongly sized field
    // shows up in the comparison. The negative x must come out as FE FF and be read back with its
    // sign.
    DLGTITEM item{0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x80020400, -2, 0x1112, 0x1314, 0x1516,
                  0x1718, 0x191A, 0x1B1C};
    resources::GrowingByteWriter w;
    w.record(item);
    const std::vector<std::uint8_t> expected{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09,
                                             0x0C, 0x0B, 0x00, 0x04, 0x02, 0x80, 0xFE, 0xFF, 0x12, 0x11,
                                             0x14, 0x13, 0x16, 0x15, 0x18, 0x17, 0x1A, 0x19, 0x1C, 0x1B};
    EXPECT_EQ(w.bytes, expected);
    const auto readBack = platform::ResourceBytes(w.bytes).record<DLGTITEM>(0);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->x, -2);
    EXPECT_EQ(readBack->flStyle, 0x80020400u);
    EXPECT_EQ(readBack->offCtlData, 0x1B1Cu);

    // The header's seven 16-bit fields make 14 bytes, which is where item0 starts: 196 is stored
    // as C4 00 and 850 as 52 03.
    DLGTEMPLATE header{196, 0, 850, 14, 1, 0xFFFF, 0};
    resources::GrowingByteWriter h;
    h.record(header);
    EXPECT_EQ(h.bytes, (std::vector<std::uint8_t>{0xC4, 0, 0, 0, 0x52, 0x03, 14, 0, 1, 0, 0xFF, 0xFF, 0, 0}));
}

TEST(DialogTemplateParser, KeepsSignedCoordinatesAndEmptyTexts)
{
    TemplateItem frame = testDialog();
    frame.children[0].x = -5;
    frame.children[0].y = -300;
    // An empty text is stored with length 0 but still has its NUL, so its offset points at a real
    // byte.
    frame.children[3].text = "";
    auto parsed = parseDialogTemplate(buildTemplate(frame));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->frame.children[0].x, -5);
    EXPECT_EQ(parsed->frame.children[0].y, -300);
    EXPECT_EQ(parsed->frame.children[3].text, "");
    // buildTemplate was given no focus item here and wrote DLG_NO_OFFSET, which must read as no
    // focus item rather than as a number.
    EXPECT_FALSE(parsed->focusItem());
}

TEST(DialogTemplateParser, EveryTruncationIsRefused)
{
    const auto bytes = buildTemplate(testDialog());
    // Cut anywhere, with the size field left as it was: never accepted.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // The copy has exactly the cut length, from 0 to 216 bytes, while the header goes on
        // declaring 217.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(parseDialogTemplate(cut)) << "size " << size;
    }
}

TEST(DialogTemplateParser, SizeFieldBoundsEveryRead)
{
    // Bytes beyond the declared size do not count: the last text reaches past it.
    auto bytes = buildTemplate(testDialog());
    // The message text starts at 200 and its 16 characters end at 215. A declared size of 215
    // covers offsets 0 to 214, so the last letter lies outside although the vector still holds it.
    putWord(bytes, 0, static_cast<std::uint32_t>(bytes.size() - 2));
    EXPECT_FALSE(parseDialogTemplate(bytes));
    // Trailing bytes after a complete template are ignored.
    auto longer = buildTemplate(testDialog());
    // Only the vector grows; the size field keeps the old length, so the 0xEE bytes lie outside
    // the template.
    longer.resize(longer.size() + 16, 0xEE);
    EXPECT_TRUE(parseDialogTemplate(longer));
}

// One field overwritten in an otherwise good template, so a refusal can come only from that field.
struct Corruption {
    const char* name;
    std::size_t at;  // offset in the template
    // putWord stores the low 16 bits only, so a value must stay within 0xFFFF.
    std::uint32_t value;
};

class DialogTemplateCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(DialogTemplateCorruption, IsRefused)
{
    auto bytes = buildTemplate(testDialog());
    putWord(bytes, GetParam().at, GetParam().value);
    EXPECT_FALSE(parseDialogTemplate(bytes));
}

// Offsets of the item records: the frame at 14, the first button at 44 and the message, which is
// the last item, at 134. Within an item, +2 is the child count, +4 the class name length, +6 the
// class name offset or index, +8 the text length, +10 the text offset and +28 the control data
// offset.
constexpr std::size_t item0 = 14;
constexpr std::size_t item1 = 14 + 30;
constexpr std::size_t item4 = 14 + 4 * 30;

// The child count cases rest on the test dialog having five items. The frame can claim at most the
// four after it, so 5 is refused, and the message has no item after it to claim.
INSTANTIATE_TEST_SUITE_P(
    Offsets, DialogTemplateCorruption,
    ::testing::Values(Corruption{"size below the header", 0, 13},
                      Corruption{"size above the bytes", 0, 0xFFFF},
                      Corruption{"first item inside the header", 6, 2},
                      Corruption{"first item beyond the end", 6, 0xFFF0},
                      Corruption{"frame text beyond the end", item0 + 10, 0xFFF0},
                      Corruption{"frame text too long", item0 + 8, 0x7FFF},
                      Corruption{"button text beyond the end", item1 + 10, 0xFFFE},
                      Corruption{"class name beyond the end", item1 + 4, 0x7FFF},
                      Corruption{"frame control data beyond the end", item0 + 28, 0xFFF0},
                      Corruption{"more children than items", item0 + 2, 5},
                      Corruption{"a huge child count", item0 + 2, 0xFFFF},
                      Corruption{"last item claims a child", item4 + 2, 1}), testsupport::caseName);

TEST(DialogTemplateParser, ChildCountsDescribeATree)
{
    // The first button owns the second as its child: the frame then has
    // only three children left to claim, so four is one too many.
    auto bytes = buildTemplate(testDialog());
    // Item 1 now takes item 2, which leaves items 1, 3 and 4 as direct children of the frame.
    putWord(bytes, item1 + 2, 1);
    EXPECT_FALSE(parseDialogTemplate(bytes));
    putWord(bytes, item0 + 2, 3);
    auto parsed = parseDialogTemplate(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->frame.children.size(), 3u);
    ASSERT_EQ(parsed->frame.children[0].children.size(), 1u);
    EXPECT_EQ(parsed->frame.children[0].children[0].id, testButton2);
}

TEST(DialogTemplateParser, DeepNestingEndsWithinTheItems)
{
    // Every item claims one child: the chain ends at the last item, which
    // claims one that does not exist.
    auto bytes = buildTemplate(testDialog());
    // The loop covers all five items, so the frame's own count drops from 4 to 1 as well.
    for (std::size_t i = 0; i < 5; ++i)
        putWord(bytes, item0 + 30 * i + 2, 1);
    EXPECT_FALSE(parseDialogTemplate(bytes));
}

TEST(DialogTemplateParser, NamedClassIsReadFromItsOffset)
{
    auto bytes = buildTemplate(testDialog());
    const std::size_t nameAt = bytes.size();
    for (char c : std::string("MyClass"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    // The seven name bytes were appended after the declared end. The size must grow from 217 to
    // 224, or the name would lie outside the template.
    putWord(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    // A class name length other than zero turns the next field from a class index into an offset.
    // The name has no NUL; its length alone ends it.
    putWord(bytes, item1 + 4, 7);
    putWord(bytes, item1 + 6, static_cast<std::uint32_t>(nameAt));
    auto parsed = parseDialogTemplate(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->frame.children[0].className, "MyClass");
}

}  // namespace
