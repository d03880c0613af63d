// Fatal errors: memory that cannot be obtained or returned. The report beeps,
// shows the error in a message box, releases what the process holds and ends
// the process with the error number as its exit code.
#pragma once

#include "platform/os2def.h"

#include <cstdint>
#include <string>

inline constexpr ULONG fatalHeapRequest = 204;  // a heap request or release failed
inline constexpr ULONG fatalHeapSetUp = 218;    // the heap could not be set up at start

inline constexpr const char* fatalErrorCaption = "Runtime error - Program terminated";

// How a fatal error reaches the user: in a message box once the start-up has
// selected it, on stderr before that.
enum class ReportingMode : std::uint8_t { console, messageBox };
void selectReportingMode(ReportingMode mode);

// The anchor block and message queue that the report releases; the start-up
// records them as soon as it has them.
void recordPresentationHandles(HAB anchorBlock, HMQ messageQueue);

// "<banner>Runtime error N at XXXX": N in decimal, the place in upper-case
// hexadecimal, neither with leading zeros.
std::string fatalErrorText(ULONG number, std::uintptr_t place);

// Reports fatal error `number` at the caller's place in the program, given as
// its offset inside the program's image (the same in every run of one build).
[[noreturn]] void raiseFatalError(ULONG number);
// Reports fatal error `number` at `place`.
[[noreturn]] void reportFatalError(ULONG number, std::uintptr_t place);
