// An object's storage comes from the process heap and goes back to it; the
// heap makes a failed request or release fatal.
#include "dialog/heap/heap_object.h"

#include "dialog/heap/process_heap.h"

#include <cstring>

void* HeapObject::operator new(std::size_t size)
{
    void* storage = allocateFromProcessHeap(size);
    // Every field is zero when the object comes into being.
    std::memset(storage, 0, size);
    return storage;
}

void HeapObject::operator delete(void* storage, std::size_t size)
{
    releaseToProcessHeap(storage, size);
}
