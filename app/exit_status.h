// The process exit code: set once from the popup's result, read at exit.
#pragma once

#include "platform/os2def.h"

// 0 at start; 10, 20, 30 for push buttons 1 to 3, 40 for the time-out.
extern BYTE exitStatus;

// The code for a dialog result, or nothing when the result maps to no code
// (Esc, closing the window, a failed load): exitStatus then stays as it is.
struct ExitStatusRow {
    ULONG dialogResult;
    BYTE code;
};
const ExitStatusRow* findExitStatusRow(ULONG dialogResult);
