/*
 * Checks how the platform layer's argument text is split at blanks into words numbered from 1.
 * argumentCount and argumentWord take no text of their own, so each test stores one first,
 * directly or through wordsOf, and the calls after it read that shared state. The cases cover
 * empty words, words asked for out of order or past the end, the limits of 255, and a text
 * replaced or shortened between reads.
 */
#include "settings/argument_words.h"

#include "platform/doscalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> wordsOf(std::string_view text)
{
    platform::setArgumentText(text);
    std::vector<std::string> words;
    const ULONG count = argumentCount();
    for (ULONG n = 1; n <= count; ++n)
        words.emplace_back(argumentWord(n).view());
    return words;
}

TEST(ArgumentWords, SplitAtRunsOfBlanksOnly)
{
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {" ", {}},
        {"   ", {}},
        {"one", {"one"}},
        {" one", {"one"}},
        {"one   two ", {"one", "two"}},
        {"\"a   b\"", {"\"a", "b\""}},  // quotes mean nothing here
        {"a\tb c", {"a\tb", "c"}},     // a tab belongs to its word
        {"  \"Hi\"", {"", "\"Hi\""}},   // still a blank after the one skipped: an empty first word
        {"    x  y", {"", "x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        EXPECT_EQ(wordsOf(c.text), c.words);
    }
}

TEST(ArgumentWords, MissingWordIsEmpty)
{
    platform::setArgumentText("a b");
    EXPECT_EQ(argumentWord(3).view(), "");
    EXPECT_EQ(argumentWord(0).view(), "");
    EXPECT_EQ(argumentWord(2).view(), "b");  // asking again after running past the end
    EXPECT_EQ(argumentWord(1).view(), "a");  // and going back
}

TEST(ArgumentWords, CountStopsAt255)
{
    std::string text;
    // Words run from w0 to w299, so word n reads w(n - 1).
    for (int i = 0; i < 300; ++i)
        text += "w" + std::to_string(i) + " ";
    platform::setArgumentText(text);
    EXPECT_EQ(argumentCount(), 255u);
    EXPECT_EQ(argumentWord(299).view(), "w298");  // words beyond the count can still be read
}

TEST(ArgumentWords, LongWordIsCutAt255)
{
    platform::setArgumentText(std::string(1000, 'x') + " next");
    // The 745 characters cut off are dropped, not carried over: word 2 is still the next one
    // typed.
    EXPECT_EQ(argumentWord(1).length(), 255u);
    EXPECT_EQ(argumentWord(2).view(), "next");
}

TEST(ArgumentWords, FollowTheTextWhenItChanges)
{
    platform::setArgumentText("a b c");
    EXPECT_EQ(argumentWord(1).view(), "a");
    platform::setArgumentText("x y z");
    EXPECT_EQ(argumentWord(2).view(), "y");
    // Shortening the text must show in later reads just as replacing it does: word 3 was "z" until
    // here.
    platform::truncateArgumentText(1);
    EXPECT_EQ(argumentCount(), 1u);
    EXPECT_EQ(argumentWord(3).view(), "");
}

TEST(ArgumentWords, TextEndsAtItsFirstNul)
{
    // The explicit length 7 carries the NUL and "c d" into the call; without it the view itself
    // would end at "a b".
    platform::setArgumentText(std::string_view("a b\0c d", 7));
    EXPECT_EQ(argumentCount(), 2u);
    EXPECT_EQ(argumentWord(3).view(), "");
}

}  // namespace
