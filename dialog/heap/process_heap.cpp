/*
 * Keeps one memory object whose base address doubles as the sign that the heap exists: while it is
 * null, a request is fatal and releasing the heap does nothing. No block size is recorded here, so
 * whoever returns a block must pass the size it was requested with.
 */
#include "dialog/heap/process_heap.h"

#include "dialog/heap/fatal_error.h"
#include "platform/doscalls.h"

#include <limits>

namespace {

PVOID heapBase = nullptr;

}  // namespace

void reserveProcessHeap(ULONG size)
{
    PVOID base = nullptr;
    if (DosAllocMem(&base, size, PAG_READ | PAG_WRITE) != NO_ERROR)
        raiseFatalError(fatalHeapSetUp);
    if (DosSubSetMem(base, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, size) != NO_ERROR) {
        DosFreeMem(base);
        raiseFatalError(fatalHeapSetUp);
    }
    // Stored only once both steps have succeeded: on a failed set-up the fatal report calls
    // releaseProcessHeap, which must find null and not free the object a second time.
    heapBase = base;
}

void releaseProcessHeap()
{
    if (!heapBase)
        return;
    DosSubUnsetMem(heapBase);
    DosFreeMem(heapBase);
    heapBase = nullptr;
}

PVOID processHeapBase()
{
    return heapBase;
}

void* allocateFromProcessHeap(std::size_t size)
{
    PVOID block = nullptr;
    if (size == 0)
        size = 1;
    if (!heapBase || size > std::numeric_limits<ULONG>::max() ||
        DosSubAllocMem(heapBase, &block, static_cast<ULONG>(size)) != NO_ERROR)
        raiseFatalError(fatalHeapRequest);
    return block;
}

void releaseToProcessHeap(void* block, std::size_t size)
{
    if (!block)
        return;
    if (size == 0)
        size = 1;
    if (!heapBase || size > std::numeric_limits<ULONG>::max() ||
        DosSubFreeMem(heapBase, block, static_cast<ULONG>(size)) != NO_ERROR)
        raiseFatalError(fatalHeapRequest);
}
