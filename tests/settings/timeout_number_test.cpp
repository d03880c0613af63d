/*
 * Runs one table of time-out texts through the number reader. The digits at the end of the text
 * count, a leading $ selects hexadecimal, and the result wraps at 32 bits.
 */
#include "settings/timeout_number.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeoutNumber, ReadsTrailingDigitsOfItsBaseAndWraps)
{
    struct Case {
        const char* value;
        ULONG number;
    };
    // For "4294967301" the result is 4294967301 - 4294967296 = 5; "-5" wraps to 4294967296 - 5.
    // "5s" gives 0 because no digit stands at the end.
    const Case cases[] = {
        {"5", 5},
        {"30", 30},
        {"0", 0},
        {"", 0},
        {"$1e", 30},
        {"$1E", 30},
        {"$FFFFFFFF", 4294967295u},
        {"$100000001", 1},  // hexadecimal wraps as well
        {"$", 0},
        {"$-5", 5},
        {"-5", 4294967291u},
        {"-0", 0},
        {"-", 0},
        {"--5", 4294967291u},
        {"+7", 7},
        {"1x5", 5},
        {"abc12", 12},
        {"1E", 0},
        {"5s", 0},
        {"12abc", 0},
        {"\"10\"", 0},
        {"4294967301", 5},
        {"4294967296", 0},
        {"99999999999999999999", 1661992959u},
        {"  42  ", 42},
        {" -3", 4294967293u},
        {"4 2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value [" << c.value << "]");
        EXPECT_EQ(readTimeoutNumber(c.value), c.number);
    }
}

}  // namespace
