/*
 * Pins the behaviour of a string limited to 255 characters that keeps a NUL after its last one.
 * Assignment and appending cut silently at the limit, positions count from one, and ranges outside
 * the text are clipped rather than refused.
 */
#include "settings/short_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ShortString, ZeroBytesAreAnEmptyString)
{
    alignas(ShortString) unsigned char storage[sizeof(ShortString)];
    std::memset(storage, 0, sizeof storage);
    const auto* text = reinterpret_cast<const ShortString*>(storage);
    EXPECT_TRUE(text->empty());
    EXPECT_STREQ(text->c_str(), "");
}

TEST(ShortString, AssignmentKeepsTheFirst255Characters)
{
    // 250 + 9 makes 259 characters, so the last four, "ghij", are dropped and 'f' is the 255th.
    const std::string longText = std::string(250, 'a') + "bcdefghij";
    ShortString text(longText);
    EXPECT_EQ(text.length(), 255u);
    EXPECT_EQ(text.view(), longText.substr(0, 255));
    EXPECT_EQ(text.c_str()[255], '\0');

    text = "short";
    EXPECT_EQ(text.view(), "short");
    EXPECT_EQ(text.c_str()[5], '\0');
}

TEST(ShortString, AppendStopsAt255AndKeepsTheNul)
{
    ShortString text(std::string(253, 'x'));
    text.append("abc");
    EXPECT_EQ(text.length(), 255u);
    // Only two places are left after 253 characters: "ab" fits and 'c' is lost.
    EXPECT_EQ(text.view().substr(253), "ab");
    EXPECT_EQ(text.c_str()[255], '\0');
    text.append('z');
    text.append("more");
    EXPECT_EQ(text.length(), 255u);
    EXPECT_EQ(text.view().back(), 'b');
}

TEST(ShortString, AppendingItselfDoublesIt)
{
    ShortString text("abc");
    // The argument views the string's own buffer, so appending must not read characters it has
    // just written.
    text.append(text.view());
    EXPECT_EQ(text.view(), "abcabc");
}

TEST(ShortString, EmbeddedNulIsACharacterLikeAnyOther)
{
    // The explicit length 3 is needed, as a plain literal would end at the NUL.
    ShortString text(std::string_view("a\0b", 3));
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.at(3), 'b');
}

TEST(ShortString, CharactersCountFromOneAndClipAtTheEnds)
{
    const ShortString text("/B1:\"Yes\"");
    struct Case {
        std::size_t first, last;
        const char* expected;
    };
    // The text has nine characters, with "Yes" at 6 to 8 and the closing quote at 9.
    const Case cases[] = {
        {6, 8, "Yes"}, {1, 1, "/"}, {6, 5, ""}, {6, 100, "Yes\""}, {0, 2, "/B"}, {20, 30, ""}, {3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.last);
        EXPECT_EQ(text.characters(c.first, c.last).view(), c.expected);
    }
    EXPECT_EQ(text.at(0), '\0');
    EXPECT_EQ(text.at(10), '\0');
}

TEST(ShortString, ReplaceAllTouchesOnlyThatCharacter)
{
    ShortString text("~a~~b~");
    text.replaceAll('~', '\n');
    EXPECT_EQ(text.view(), "\na\n\nb\n");
}

}  // namespace
