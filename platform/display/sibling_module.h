// Modules that a display module loads from its own folder (the shaper, the
// font matcher): found beside the file that holds the caller, so that a
// build tree and an installed tree each load their own.
#pragma once

namespace platform::text {

// The entry point's address in the module named file, which lies in the
// folder of the object that holds anchor (any function of the caller's).
// Null when it cannot be loaded; then one line on stderr says what goes
// without it (unavailable, e.g. "fonts cannot be looked up") and why.
void* siblingModuleEntry(const void* anchor, const char* file, const char* entry, const char* unavailable);

// The table of C functions that the module's entry point hands out
// (every module beside a display has one), or null as above.
template <typename Table>
const Table* siblingModuleTable(const void* anchor, const char* file, const char* entry, const char* unavailable)
{
    using Entry = const Table* (*)();
    auto function = reinterpret_cast<Entry>(siblingModuleEntry(anchor, file, entry, unavailable));
    return function ? function() : nullptr;
}

}  // namespace platform::text
