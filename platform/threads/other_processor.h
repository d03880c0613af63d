// Threads that run beside the one that starts them. A new thread starts on
// its parent's processor, and there it mostly waits for the parent to sleep
// (or takes the processor from it): the two take turns instead of running
// side by side, and the work the thread was for is back on the way.
#pragma once

namespace platform {

// The processor the caller runs on, for a thread it starts to leave; -1
// where it cannot be told or the process may use no other.
int processorToLeave();

// Called first thing on the new thread: moves it to any processor the
// process may use but that one. Nothing for -1.
void leaveProcessor(int processor);

}  // namespace platform
