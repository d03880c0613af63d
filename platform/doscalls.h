// Control-program calls: memory, time, sound, process end, resources.
// Each returns an error code and never crashes on a bad argument.
#pragma once

#include "platform/os2def.h"

// The process as Linux starts it: the command-line block built from argv
// (and the option names its text is read with), and the resource table the
// program installs.
#include "platform/doscalls/command_line.h"
#include "platform/doscalls/option_names.h"
#include "platform/doscalls/resource_table.h"

// The program's own messages (--help, --version, stderr lines) in the
// user's language, as the control program hands out its message texts.
#include "platform/messages/messages.h"

// Memory: DosAllocMem reserves address space (committed only when touched);
// DosSub* is a first-fit sub-allocator with 8-byte granularity inside it.
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
APIRET DosSubSetMem(PVOID pbBase, ULONG flag, ULONG cb);
APIRET DosSubAllocMem(PVOID pbBase, PPVOID ppb, ULONG cb);
APIRET DosSubFreeMem(PVOID pbBase, PVOID pb, ULONG cb);
APIRET DosSubUnsetMem(PVOID pbBase);

// Time and sound go through the display in use (its clock), else the system's.
APIRET DosSleep(ULONG msec);
APIRET DosBeep(ULONG frequency, ULONG duration);

// Ends the process with the result code, closing the display first so that
// no terminal mode or grab is left behind. Does not return for EXIT_PROCESS.
[[noreturn]] void DosExit(ULONG action, ULONG result);

// The program's resources: a table keyed by type and id, installed once at
// start-up. hmod NULLHANDLE names the program itself.
APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, ULONG* pcb);
