// The popup's result becomes the exit status, whole 32-bit value against
// the table; everything else leaves it as it was.
#include "app/exit_status.h"
#include "resources/popup_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitStatusTable, MapsTheFourResults)
{
    const struct {
        ULONG result;
        int code;  // -1: no row
    } rows[] = {
        {ID_BUTTON1, 10},
        {ID_BUTTON2, 20},
        {ID_BUTTON3, 30},
        {RESULT_TIMEOUT, 40},
        {DID_CANCEL, -1},
        {DID_OK, -1},
        {DID_ERROR, -1},
        {0, -1},
        {ID_MESSAGE, -1},
        {ID_BUTTON1 | 0x10000, -1},      // the whole value counts, not its low half
        {RESULT_TIMEOUT | 0xFFFF0000, -1},
        {ID_BUTTON1 + 1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        const ExitStatusRow* found = findExitStatusRow(row.result);
        if (row.code < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->code, row.code);
        }
    }
}

}  // namespace
