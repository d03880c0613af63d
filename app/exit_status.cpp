/*
 * Maps a dialog result to an exit code through a table built at compile time; PopupApplication
 * stores the code it finds in exitStatus, which runMainSequence hands to DosExit.
 */
#include "app/exit_status.h"

#include "resources/popup_ids.h"

#include <array>

BYTE exitStatus = 0;

namespace {

// Push button n ends with 10 * n, the time-out with 40.
constexpr auto exitStatusTable = [] {
    std::array<ExitStatusRow, pushButtonCount + 1> rows{};
    // Buttons count from 1 and rows from 0, so button 3 fills rows[2] and the last row is left for
    // the time-out.
    for (ULONG n = 1; n <= pushButtonCount; ++n)
        rows[n - 1] = {pushButtonId(n), static_cast<BYTE>(10 * n)};
    rows[pushButtonCount] = {RESULT_TIMEOUT, 40};
    return rows;
}();
static_assert(exitStatusTable[2].dialogResult == ID_BUTTON3 && exitStatusTable[2].code == 30);

}  // namespace

const ExitStatusRow* findExitStatusRow(ULONG dialogResult)
{
    for (const ExitStatusRow& row : exitStatusTable)
        if (row.dialogResult == dialogResult) return &row;
    return nullptr;
}
