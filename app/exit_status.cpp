/*
 * Translates a popup's dialog result into a process exit code by searching a small constant table,
 * whose rows outlive every caller.
 */
#include "app/exit_status.h"

#include "resources/popup_ids.h"

BYTE exitStatus = 0;

namespace {

constexpr ExitStatusRow exitStatusTable[] = {
    {ID_BUTTON1, 10},
    {ID_BUTTON2, 20},
    {ID_BUTTON3, 30},
    {RESULT_TIMEOUT, 40},
};

}  // namespace

const ExitStatusRow* findExitStatusRow(ULONG dialogResult)
{
    for (const ExitStatusRow& row : exitStatusTable)
        if (row.dialogResult == dialogResult) return &row;
    return nullptr;
}
