// The process heap: one sub-allocated memory object from which the
// framework's objects take their storage (through their class operator new
// and operator delete). A request or a release that fails is fatal error 204.
#pragma once

#include "platform/os2def.h"

#include <cstddef>

inline constexpr ULONG processHeapSize = 8388608;

// Reserves the heap (address space only, committed as it is used) and sets it
// up for sub-allocation. Either step failing is fatal error 218.
void reserveProcessHeap(ULONG size = processHeapSize);
// Releases the heap if there is one: DosSubUnsetMem, then DosFreeMem.
void releaseProcessHeap();
// The heap's memory object, or null.
PVOID processHeapBase();

// Storage for an object of `size` bytes (0 is taken as 1). Never null.
void* allocateFromProcessHeap(std::size_t size);
// Returns what allocateFromProcessHeap gave for the same size; null is ignored.
void releaseToProcessHeap(void* block, std::size_t size);
