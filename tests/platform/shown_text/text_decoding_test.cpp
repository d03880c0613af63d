// Bytes to characters: valid UTF-8 as it is, every other byte as code page 850.
#include "platform/shown_text/text_decoding.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

using platform::decodeText;
using platform::toUtf8;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class DecodeText : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText, GivesTheExpectedCharacters)
{
    EXPECT_EQ(decodeText(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeText, testing::Values(
    DecodeCase{"empty", "", U""},
    DecodeCase{"ascii", "Hello, World~", U"Hello, World~"},
    DecodeCase{"controlsPassThrough", "a\x1b[2J\x7f", U"a\x1b[2J\x7f"},
    DecodeCase{"twoByte", "caf\xc3\xa9", U"caf\u00e9"},
    DecodeCase{"threeByte", "\xe2\x82\xac 5", U"\u20ac 5"},
    DecodeCase{"fourByte", "\xf0\x9f\x98\x80!", U"\U0001F600!"},
    DecodeCase{"largestCodePoint", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
    DecodeCase{"c1AsUtf8", "\xc2\x9b", U"\u009b"},
    // Old command files: every byte of a single-byte text is code page 850.
    DecodeCase{"cp850Word", "Gr\x81\xe1" "e", U"Gr\u00fc\u00dfe"},
    DecodeCase{"cp850Line", "\xc4\xc4\xc4", U"\u2500\u2500\u2500"},
    // A code page 850 text that happens to hold a valid UTF-8 pair reads as UTF-8.
    DecodeCase{"validPairWins", "\xc9\xcd\xbb", U"\u2554\u037b"},
    // Overlong forms are not valid UTF-8: each byte is code page 850.
    DecodeCase{"overlongSlash", "\xc0\xaf", U"\u2514\u00bb"},
    DecodeCase{"overlongNul", "\xc1\x80", U"\u2534\u00c7"},
    DecodeCase{"overlongThree", "\xe0\x80\xaf", U"\u00d3\u00c7\u00bb"},
    DecodeCase{"overlongFour", "\xf0\x80\x80\xaf", U"\u00ad\u00c7\u00c7\u00bb"},
    // Surrogates and code points above U+10FFFF are rejected likewise.
    DecodeCase{"surrogateHigh", "\xed\xa0\x80", U"\u00dd\u00e1\u00c7"},
    DecodeCase{"surrogateLow", "\xed\xbf\xbf", U"\u00dd\u2510\u2510"},
    DecodeCase{"aboveMaximum", "\xf4\x90\x80\x80", U"\u00b6\u00c9\u00c7\u00c7"},
    DecodeCase{"leadF5", "\xf5\x80", U"\u00a7\u00c7"},
    // A truncated sequence: its bytes are code page 850, the rest reads on.
    DecodeCase{"truncatedAtEnd", "ab\xe2\x82", U"ab\u00d4\u00e9"},
    DecodeCase{"truncatedBeforeAscii", "\xe2\x82x", U"\u00d4\u00e9x"},
    DecodeCase{"truncatedBeforeValid", "\xc3\xc3\xa9", U"\u251c\u00e9"},
    DecodeCase{"loneContinuation", "\x80\xbf", U"\u00c7\u2510"},
    DecodeCase{"mixed", "\x84 und \xc3\xa4", U"\u00e4 und \u00e4"}), testsupport::caseName);

// Every single byte 0x80..0xFF checked against the C library's own code page
// 850 converter, which is independent of our table.
TEST(DecodeTextCp850, EveryHighByteMatchesTheSystemConverter)
{
    iconv_t converter = iconv_open("UTF-32LE", "CP850");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP850 converter";
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in = static_cast<char>(byte);
        char32_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << byte;
        EXPECT_EQ(decodeText(std::string(1, in)), std::u32string(1, out)) << "byte 0x" << std::hex << byte;
    }
    iconv_close(converter);
}

TEST(DecodeTextCp850, EveryLowByteIsAscii)
{
    for (int byte = 1; byte < 0x80; ++byte)
        EXPECT_EQ(decodeText(std::string(1, static_cast<char>(byte))), std::u32string(1, char32_t(byte)));
}

TEST(ToUtf8, EncodesEveryLengthAndRoundTrips)
{
    const std::u32string text = U"a\u00e9\u20ac\U0001F600\u2554";
    EXPECT_EQ(toUtf8(text), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xe2\x95\x94");
    EXPECT_EQ(decodeText(toUtf8(text)), text);
}

TEST(ToUtf8, Cp850BytesBecomeValidUtf8)
{
    std::string all;
    for (int byte = 0x80; byte <= 0xFF; ++byte) all += static_cast<char>(byte);
    const std::u32string text = decodeText(all);
    ASSERT_EQ(text.size(), 128u);
    EXPECT_EQ(decodeText(toUtf8(text)), text);
}

TEST(ToUtf8, InvalidCodePointsBecomeReplacementCharacters)
{
    EXPECT_EQ(toUtf8(std::u32string(1, char32_t(0xD800))), "\xef\xbf\xbd");
    EXPECT_EQ(toUtf8(std::u32string(1, char32_t(0x110000))), "\xef\xbf\xbd");
}

}  // namespace
