// DosAllocMem/DosFreeMem and the DosSub* sub-allocator.
//
// A memory object is an anonymous mapping, reserved without backing store, so
// the system commits its pages only when they are touched. A sub-allocated
// heap keeps its bookkeeping outside the object: the object's pages stay
// untouched until the program uses them, and nothing the program writes into
// its blocks can damage the heap. Every argument is checked against that
// bookkeeping, so an unknown block, a double release or a size that does not
// fit is an error code, never a crash.
#include "platform/doscalls.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <new>
#include <utility>

namespace {

constexpr ULONG granularity = 8;
constexpr ULONG allocationFlags = PAG_READ | PAG_WRITE | PAG_EXECUTE | PAG_COMMIT;
constexpr ULONG subSetFlags = DOSSUB_INIT | DOSSUB_GROW | DOSSUB_SPARSE_OBJ | DOSSUB_SERIALIZE;

struct Heap {
    ULONG size = 0;
    std::map<ULONG, ULONG> freeRanges;  // offset -> size, never adjacent
    std::map<ULONG, ULONG> usedRanges;  // offset -> size
};

struct MemoryObject {
    std::size_t mappedSize = 0;
    ULONG size = 0;
    bool hasHeap = false;
    Heap heap;
};

std::map<std::uintptr_t, MemoryObject>& memoryObjects()
{
    static std::map<std::uintptr_t, MemoryObject> objects;
    return objects;
}

MemoryObject* objectAt(PVOID base)
{
    auto& objects = memoryObjects();
    auto found = objects.find(reinterpret_cast<std::uintptr_t>(base));
    return found == objects.end() ? nullptr : &found->second;
}

Heap* heapAt(PVOID base)
{
    MemoryObject* object = objectAt(base);
    return object && object->hasHeap ? &object->heap : nullptr;
}

std::uint64_t roundedUp(ULONG size)
{
    return (std::uint64_t{size} + granularity - 1) / granularity * granularity;
}

int protectionOf(ULONG flag)
{
    int protection = PROT_NONE;
    if (flag & PAG_READ)
        protection |= PROT_READ;
    if (flag & PAG_WRITE)
        protection |= PROT_WRITE;
    if (flag & PAG_EXECUTE)
        protection |= PROT_EXEC;
    return protection;
}

// Returns a range to the free list, merging it with its free neighbours.
void addFreeRange(Heap& heap, ULONG offset, ULONG size)
{
    auto next = heap.freeRanges.lower_bound(offset);
    if (next != heap.freeRanges.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == offset) {
            offset = previous->first;
            size += previous->second;
            heap.freeRanges.erase(previous);
        }
    }
    if (next != heap.freeRanges.end() && offset + size == next->first) {
        size += next->second;
        heap.freeRanges.erase(next);
    }
    heap.freeRanges[offset] = size;
}

APIRET doAllocMem(PPVOID ppb, ULONG cb, ULONG flag)
{
    if (!ppb || cb == 0 || (flag & ~allocationFlags) != 0 || (flag & (PAG_READ | PAG_WRITE | PAG_EXECUTE)) == 0)
        return ERROR_INVALID_PARAMETER;
    // Writable and executable at once is never handed out.
    if ((flag & PAG_WRITE) && (flag & PAG_EXECUTE))
        return ERROR_INVALID_PARAMETER;

    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    const std::size_t mappedSize = (std::size_t{cb} + page - 1) / page * page;
    int mapFlags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (!(flag & PAG_COMMIT))
        mapFlags |= MAP_NORESERVE;
    void* block = ::mmap(nullptr, mappedSize, protectionOf(flag), mapFlags, -1, 0);
    if (block == MAP_FAILED)
        return ERROR_NOT_ENOUGH_MEMORY;
    // A reserve is committed page by page: a touch must not bring in a
    // transparent huge page of 2 MB.
    if (!(flag & PAG_COMMIT))
        ::madvise(block, mappedSize, MADV_NOHUGEPAGE);

    MemoryObject object;
    object.mappedSize = mappedSize;
    object.size = cb;
    try {
        memoryObjects()[reinterpret_cast<std::uintptr_t>(block)] = std::move(object);
    } catch (const std::bad_alloc&) {
        ::munmap(block, mappedSize);
        throw;
    }
    *ppb = block;
    return NO_ERROR;
}

APIRET doFreeMem(PVOID pb)
{
    MemoryObject* object = objectAt(pb);
    if (!object)
        return ERROR_INVALID_ADDRESS;
    ::munmap(pb, object->mappedSize);
    memoryObjects().erase(reinterpret_cast<std::uintptr_t>(pb));
    return NO_ERROR;
}

APIRET doSubSetMem(PVOID pbBase, ULONG flag, ULONG cb)
{
    MemoryObject* object = objectAt(pbBase);
    if (!object)
        return ERROR_INVALID_ADDRESS;
    if ((flag & ~subSetFlags) != 0)
        return ERROR_DOSSUB_BADFLAG;
    const ULONG size = static_cast<ULONG>(std::uint64_t{cb} / granularity * granularity);
    if (size == 0 || cb > object->size)
        return ERROR_DOSSUB_BADSIZE;

    Heap& heap = object->heap;
    if (flag & DOSSUB_GROW) {
        if (!object->hasHeap || (flag & DOSSUB_INIT))
            return ERROR_DOSSUB_BADFLAG;
        if (size < heap.size)
            return ERROR_DOSSUB_BADSIZE;
        if (size > heap.size)
            addFreeRange(heap, heap.size, size - heap.size);
        heap.size = size;
        return NO_ERROR;
    }
    if (!(flag & DOSSUB_INIT))
        // Attaching to a heap that another user set up: there must be one.
        return object->hasHeap ? NO_ERROR : ERROR_DOSSUB_BADFLAG;
    if (object->hasHeap)
        return ERROR_DOSSUB_OVERLAP;
    heap = Heap{};
    heap.size = size;
    heap.freeRanges[0] = size;
    object->hasHeap = true;
    return NO_ERROR;
}

APIRET doSubAllocMem(PVOID pbBase, PPVOID ppb, ULONG cb)
{
    Heap* heap = heapAt(pbBase);
    if (!heap)
        return ERROR_DOSSUB_BADSELECTOR;
    if (!ppb)
        return ERROR_INVALID_PARAMETER;
    const std::uint64_t size = roundedUp(cb);
    if (size == 0 || size > heap->size)
        return ERROR_DOSSUB_BADSIZE;

    for (auto range = heap->freeRanges.begin(); range != heap->freeRanges.end(); ++range) {
        if (range->second < size)
            continue;
        const ULONG offset = range->first;
        const ULONG rest = static_cast<ULONG>(range->second - size);
        heap->freeRanges.erase(range);
        if (rest > 0)
            heap->freeRanges[static_cast<ULONG>(offset + size)] = rest;
        heap->usedRanges[offset] = static_cast<ULONG>(size);
        *ppb = static_cast<char*>(pbBase) + offset;
        return NO_ERROR;
    }
    return ERROR_DOSSUB_NOMEM;
}

APIRET doSubFreeMem(PVOID pbBase, PVOID pb, ULONG cb)
{
    Heap* heap = heapAt(pbBase);
    if (!heap)
        return ERROR_DOSSUB_BADSELECTOR;
    const auto base = reinterpret_cast<std::uintptr_t>(pbBase);
    const auto address = reinterpret_cast<std::uintptr_t>(pb);
    if (address < base || address - base >= heap->size)
        return ERROR_INVALID_ADDRESS;
    const auto offset = static_cast<ULONG>(address - base);
    auto used = heap->usedRanges.find(offset);
    if (used == heap->usedRanges.end())
        return ERROR_INVALID_ADDRESS;  // never handed out, or released already
    if (cb == 0 || roundedUp(cb) != used->second)
        return ERROR_DOSSUB_BADSIZE;
    const ULONG size = used->second;
    heap->usedRanges.erase(used);
    addFreeRange(*heap, offset, size);
    return NO_ERROR;
}

APIRET doSubUnsetMem(PVOID pbBase)
{
    MemoryObject* object = objectAt(pbBase);
    if (!object || !object->hasHeap)
        return ERROR_DOSSUB_BADSELECTOR;
    object->heap = Heap{};
    object->hasHeap = false;
    return NO_ERROR;
}

// The bookkeeping needs a little memory of its own; when even that cannot be
// had, the call fails like any other request for memory.
template <typename Call>
APIRET withoutThrowing(Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag)
{
    return withoutThrowing([&] { return doAllocMem(ppb, cb, flag); });
}

APIRET DosFreeMem(PVOID pb)
{
    return withoutThrowing([&] { return doFreeMem(pb); });
}

APIRET DosSubSetMem(PVOID pbBase, ULONG flag, ULONG cb)
{
    return withoutThrowing([&] { return doSubSetMem(pbBase, flag, cb); });
}

APIRET DosSubAllocMem(PVOID pbBase, PPVOID ppb, ULONG cb)
{
    return withoutThrowing([&] { return doSubAllocMem(pbBase, ppb, cb); });
}

APIRET DosSubFreeMem(PVOID pbBase, PVOID pb, ULONG cb)
{
    return withoutThrowing([&] { return doSubFreeMem(pbBase, pb, cb); });
}

APIRET DosSubUnsetMem(PVOID pbBase)
{
    return withoutThrowing([&] { return doSubUnsetMem(pbBase); });
}
