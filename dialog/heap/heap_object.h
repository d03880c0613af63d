// The base of the framework's objects (the application, the dialogs): their
// storage comes from the process heap, zeroed, and goes back to it.
#pragma once

#include <cstddef>

class HeapObject {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* storage, std::size_t size);
};
