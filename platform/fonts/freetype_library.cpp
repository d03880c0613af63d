/*
 * Runs a FreeType instance whose allocations go through three callbacks that count bytes against a
 * fixed budget. FreeType passes its memory record to each callback, and the record's user field
 * leads back to the owning object. The counters are plain members without a lock, so calls that
 * allocate or free must not overlap on one instance.
 */
#include "platform/fonts/freetype_library.h"

#include FT_MODULE_H

#include <cstdlib>
#include <cstring>

namespace platform::text {
namespace {

// Each block carries its size in front of it, aligned for anything.
constexpr std::size_t headerBytes = alignof(std::max_align_t);

// Valid only for a block that allocate or reallocate returned, as the size is read from just
// before it.
std::size_t& sizeOf(void* block)
{
    return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(block) - headerBytes);
}

}  // namespace

FreeTypeLibrary::FreeTypeLibrary(std::size_t limit) : budget(limit)
{
    // FreeType keeps this address, so the object must stay where it was built.
    memory.user = this;
    memory.alloc = allocate;
    memory.free = release;
    memory.realloc = reallocate;
}

std::unique_ptr<FreeTypeLibrary> FreeTypeLibrary::create(std::size_t budget)
{
    std::unique_ptr<FreeTypeLibrary> made(new FreeTypeLibrary(budget));
    // On failure handle is still null, so the destructor skips FT_Done_Library.
    if (FT_New_Library(&made->memory, &made->handle) != 0)
        return nullptr;
    FT_Add_Default_Modules(made->handle);
    FT_Set_Default_Properties(made->handle);  // FREETYPE_PROPERTIES, as FT_Init_FreeType reads it
    return made;
}

FreeTypeLibrary::~FreeTypeLibrary()
{
    // This frees through release, which updates the counters, so it has to run while the members
    // still exist.
    if (handle)
        FT_Done_Library(handle);
}

void* FreeTypeLibrary::allocate(FT_Memory memory, long size)
{
    auto& owner = *static_cast<FreeTypeLibrary*>(memory->user);
    const auto bytes = static_cast<std::size_t>(size);
    // Comparing with what is left avoids overflow in used + bytes, and used never exceeds budget,
    // so the subtraction cannot wrap. With 60 of 64 MiB used, a 5 MiB request fails. Headers are
    // not counted.
    if (size <= 0 || bytes > owner.budget - owner.used)
        return nullptr;
    auto* base = static_cast<unsigned char*>(std::malloc(headerBytes + bytes));
    if (!base)
        return nullptr;
    void* block = base + headerBytes;
    sizeOf(block) = bytes;
    owner.used += bytes;
    if (owner.used > owner.peak)
        owner.peak = owner.used;
    return block;
}

void FreeTypeLibrary::release(FT_Memory memory, void* block)
{
    if (!block)
        return;
    auto& owner = *static_cast<FreeTypeLibrary*>(memory->user);
    owner.used -= sizeOf(block);
    std::free(static_cast<unsigned char*>(block) - headerBytes);
}

void* FreeTypeLibrary::reallocate(FT_Memory memory, long, long newSize, void* block)
{
    if (!block)
        return allocate(memory, newSize);
    auto& owner = *static_cast<FreeTypeLibrary*>(memory->user);
    const std::size_t current = sizeOf(block);
    const auto bytes = static_cast<std::size_t>(newSize);
    // Only growth is charged: going from 100 to 150 bytes needs 50 left, and shrinking needs none.
    if (newSize <= 0 || (bytes > current && bytes - current > owner.budget - owner.used))
        return nullptr;
    auto* base = static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(block) - headerBytes,
                                                          headerBytes + bytes));
    if (!base)
        return nullptr;  // the block stays as it was
    void* moved = base + headerBytes;
    sizeOf(moved) = bytes;
    owner.used = owner.used - current + bytes;
    if (owner.used > owner.peak)
        owner.peak = owner.used;
    return moved;
}

}  // namespace platform::text
