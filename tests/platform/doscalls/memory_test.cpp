/*
 * Exercises memory objects and the heaps set up inside them, largely through the exact error code
 * of each refused call. The calls nest: DosAllocMem gives an object, DosSubSetMem makes a heap in
 * it, DosSubAllocMem and DosSubFreeMem handle blocks of that heap, and DosSubUnsetMem and
 * DosFreeMem undo the outer two steps. Tests on SubHeap start with an empty heap over a whole
 * object; the others build what they need themselves. Heap blocks are counted in granules of eight
 * bytes, which matters for the sizes and offsets used.
 */
#include "platform/doscalls.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr ULONG heapSize = 64 * 1024;

// A memory object with a sub-allocated heap over all of it.
class SubHeap : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs, then possibly with
        // a null base.
        ASSERT_EQ(DosAllocMem(&base, heapSize, PAG_READ | PAG_WRITE), NO_ERROR);
        ASSERT_EQ(DosSubSetMem(base, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, heapSize), NO_ERROR);
    }
    void TearDown() override
    {
        DosSubUnsetMem(base);
        DosFreeMem(base);
    }
    PVOID allocate(ULONG size)
    {
        PVOID block = nullptr;
        // ASSERT_EQ returns without a value and so cannot be used in a function that returns one.
        // After a failure the test goes on with whatever block holds, null if the call left it
        // alone.
        EXPECT_EQ(DosSubAllocMem(base, &block, size), NO_ERROR) << "size " << size;
        return block;
    }

    PVOID base = nullptr;
};

TEST(DosAllocMem, RefusesBadArguments)
{
    PVOID block = nullptr;
    EXPECT_EQ(DosAllocMem(nullptr, 4096, PAG_READ | PAG_WRITE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(&block, 0, PAG_READ | PAG_WRITE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(&block, 4096, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(&block, 4096, PAG_COMMIT), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(&block, 4096, PAG_READ | 0x8000), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(&block, 4096, PAG_WRITE | PAG_EXECUTE), ERROR_INVALID_PARAMETER);
    // The refused calls that were given a place for the address have left it untouched.
    EXPECT_EQ(block, nullptr);
}

TEST(DosAllocMem, ReservesWritableMemoryThatIsCommittedOnlyWhereTouched)
{
    constexpr ULONG size = 8388608;
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, size, PAG_READ | PAG_WRITE), NO_ERROR);
    ASSERT_EQ(DosSubSetMem(block, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, size), NO_ERROR);
    PVOID first = nullptr;
    ASSERT_EQ(DosSubAllocMem(block, &first, 100), NO_ERROR);
    std::memset(first, 0xA5, 100);

    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // mincore fills one byte per page, whose lowest bit tells whether the page is resident. With
    // pages of 4096 bytes that makes 2048 entries.
    std::vector<unsigned char> resident(size / page);
    ASSERT_EQ(::mincore(block, size, resident.data()), 0);
    std::size_t residentPages = 0;
    for (unsigned char flags : resident)
        residentPages += flags & 1;
    EXPECT_GE(residentPages, 1u);
    EXPECT_LE(residentPages, 2u);  // the page touched, nothing the heap set-up wrote

    EXPECT_EQ(DosSubUnsetMem(block), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST(DosFreeMem, RefusesUnknownAndReleasedBlocks)
{
    int onTheStack = 0;
    EXPECT_EQ(DosFreeMem(nullptr), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosFreeMem(&onTheStack), ERROR_INVALID_ADDRESS);
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4096, PAG_READ | PAG_WRITE), NO_ERROR);
    // Only the exact start of an object releases it. The refusal must leave the object alone, or
    // the next call could not succeed.
    EXPECT_EQ(DosFreeMem(static_cast<char*>(block) + 8), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS);
}

TEST(DosSubSetMem, RefusesWhatCannotBeAHeap)
{
    int onTheStack = 0;
    EXPECT_EQ(DosSubSetMem(&onTheStack, DOSSUB_INIT, 4096), ERROR_INVALID_ADDRESS);
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4096, PAG_READ | PAG_WRITE), NO_ERROR);
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_INIT, 0), ERROR_DOSSUB_BADSIZE);
    // The sizes around the limits: 4 is less than one granule, and 4097 is one byte more than the
    // object has.
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_INIT, 4), ERROR_DOSSUB_BADSIZE);
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_INIT, 4097), ERROR_DOSSUB_BADSIZE);
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_INIT | 0x100, 4096), ERROR_DOSSUB_BADFLAG);
    EXPECT_EQ(DosSubSetMem(block, 0, 4096), ERROR_DOSSUB_BADFLAG);  // no heap to attach to
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_GROW, 4096), ERROR_DOSSUB_BADFLAG);
    // Initialising the same range twice is an overlap, while flags of 0 attach to the heap already
    // there. That is why the same flags were refused above, before a heap existed.
    ASSERT_EQ(DosSubSetMem(block, DOSSUB_INIT, 2048), NO_ERROR);
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_INIT, 2048), ERROR_DOSSUB_OVERLAP);
    EXPECT_EQ(DosSubSetMem(block, 0, 2048), NO_ERROR);  // attaching to the heap that is there
    EXPECT_EQ(DosSubUnsetMem(block), NO_ERROR);
    EXPECT_EQ(DosSubUnsetMem(block), ERROR_DOSSUB_BADSELECTOR);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST(DosSubSetMem, GrowAddsTheNewPartToTheHeap)
{
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4096, PAG_READ | PAG_WRITE), NO_ERROR);
    ASSERT_EQ(DosSubSetMem(block, DOSSUB_INIT, 1024), NO_ERROR);
    PVOID piece = nullptr;
    // 2048 is more than the whole heap of 1024, so the size itself is refused, whatever is free.
    EXPECT_EQ(DosSubAllocMem(block, &piece, 2048), ERROR_DOSSUB_BADSIZE);
    // The size given with DOSSUB_GROW is the new total, not an addition: the heap goes from 1024
    // to 4096 bytes. A total below the present one is refused further down.
    ASSERT_EQ(DosSubSetMem(block, DOSSUB_GROW, 4096), NO_ERROR);
    EXPECT_EQ(DosSubAllocMem(block, &piece, 4096), NO_ERROR);  // one range: old and new merged
    EXPECT_EQ(DosSubSetMem(block, DOSSUB_GROW, 1024), ERROR_DOSSUB_BADSIZE);
    DosSubUnsetMem(block);
    DosFreeMem(block);
}

TEST_F(SubHeap, BlocksAreEightByteAlignedAndDoNotOverlap)
{
    std::vector<std::pair<std::uintptr_t, ULONG>> blocks;
    for (ULONG size : {1u, 7u, 8u, 9u, 24u, 100u}) {
        const auto address = reinterpret_cast<std::uintptr_t>(allocate(size));
        EXPECT_EQ(address % 8, 0u);
        blocks.emplace_back(address, size);
    }
    // Nothing is released in between, so the blocks come at rising addresses and comparing
    // neighbours is enough. In granules the sizes take 8, 8, 8, 16, 24 and 104 bytes.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GE(blocks[i].first, blocks[i - 1].first + blocks[i - 1].second);
    EXPECT_EQ(blocks[1].first - blocks[0].first, 8u);  // a 1-byte block takes one granule
}

TEST_F(SubHeap, FirstFitReusesTheLowestFreeRange)
{
    PVOID a = allocate(64);
    PVOID b = allocate(64);
    // This block bounds the freed range to exactly 64 + 64 = 128 bytes; without it the range would
    // run on into the free rest of the heap.
    allocate(64);
    ASSERT_EQ(DosSubFreeMem(base, a, 64), NO_ERROR);
    ASSERT_EQ(DosSubFreeMem(base, b, 64), NO_ERROR);
    EXPECT_EQ(allocate(128), a);  // the two freed neighbours became one range
}

TEST_F(SubHeap, ExhaustionIsAnErrorAndReleasingMakesRoomAgain)
{
    PVOID whole = allocate(heapSize);
    ASSERT_NE(whole, nullptr);
    PVOID more = nullptr;
    // Eight bytes would fit an empty heap, so this is a lack of room and not a bad size.
    EXPECT_EQ(DosSubAllocMem(base, &more, 8), ERROR_DOSSUB_NOMEM);
    EXPECT_EQ(more, nullptr);
    ASSERT_EQ(DosSubFreeMem(base, whole, heapSize), NO_ERROR);
    EXPECT_EQ(allocate(heapSize), whole);
}

TEST_F(SubHeap, RefusesBadRequests)
{
    PVOID block = nullptr;
    int onTheStack = 0;
    EXPECT_EQ(DosSubAllocMem(base, &block, 0), ERROR_DOSSUB_BADSIZE);
    EXPECT_EQ(DosSubAllocMem(base, &block, heapSize + 1), ERROR_DOSSUB_BADSIZE);
    // Rounding this size up to a granule in 32 bits would wrap round to 0, so it also tests that
    // the size is checked before such a sum can mislead.
    EXPECT_EQ(DosSubAllocMem(base, &block, 0xFFFFFFFF), ERROR_DOSSUB_BADSIZE);
    EXPECT_EQ(DosSubAllocMem(base, nullptr, 8), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSubAllocMem(&onTheStack, &block, 8), ERROR_DOSSUB_BADSELECTOR);
    EXPECT_EQ(DosSubAllocMem(nullptr, &block, 8), ERROR_DOSSUB_BADSELECTOR);
    EXPECT_EQ(block, nullptr);
}

TEST_F(SubHeap, RefusesBadReleasesAndKeepsTheBlock)
{
    // Each refusal below must leave this block allocated, which the release of 30 bytes proves by
    // succeeding. A char pointer lets the offsets count bytes.
    char* block = static_cast<char*>(allocate(32));
    int onTheStack = 0;
    EXPECT_EQ(DosSubFreeMem(base, &onTheStack, 32), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosSubFreeMem(base, static_cast<char*>(base) + heapSize, 8), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosSubFreeMem(base, block + 8, 24), ERROR_INVALID_ADDRESS);   // inside a block
    EXPECT_EQ(DosSubFreeMem(base, block + 3, 8), ERROR_INVALID_ADDRESS);    // not a block start
    EXPECT_EQ(DosSubFreeMem(base, block, 0), ERROR_DOSSUB_BADSIZE);
    EXPECT_EQ(DosSubFreeMem(base, block, 64), ERROR_DOSSUB_BADSIZE);
    EXPECT_EQ(DosSubFreeMem(&onTheStack, block, 32), ERROR_DOSSUB_BADSELECTOR);
    EXPECT_EQ(DosSubFreeMem(base, block, 30), NO_ERROR);  // the same granules as 32
    EXPECT_EQ(DosSubFreeMem(base, block, 32), ERROR_INVALID_ADDRESS);  // released already
}

TEST_F(SubHeap, UnsetHeapTakesNoRequests)
{
    PVOID block = allocate(16);
    ASSERT_EQ(DosSubUnsetMem(base), NO_ERROR);
    PVOID more = nullptr;
    EXPECT_EQ(DosSubAllocMem(base, &more, 16), ERROR_DOSSUB_BADSELECTOR);
    EXPECT_EQ(DosSubFreeMem(base, block, 16), ERROR_DOSSUB_BADSELECTOR);
    // Unsetting the heap leaves the memory object in place, so a new heap can be initialised in it
    // without an overlap.
    ASSERT_EQ(DosSubSetMem(base, DOSSUB_INIT, heapSize), NO_ERROR);  // TearDown unsets it again
}

TEST(DosSubAllocMem, HeapOfAFreedObjectIsGone)
{
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4096, PAG_READ | PAG_WRITE), NO_ERROR);
    ASSERT_EQ(DosSubSetMem(block, DOSSUB_INIT, 4096), NO_ERROR);
    // The object is released with its heap still set. The heap must go with it, or the calls below
    // would reach memory that is no longer there.
    ASSERT_EQ(DosFreeMem(block), NO_ERROR);
    PVOID piece = nullptr;
    EXPECT_EQ(DosSubAllocMem(block, &piece, 8), ERROR_DOSSUB_BADSELECTOR);
    EXPECT_EQ(DosSubUnsetMem(block), ERROR_DOSSUB_BADSELECTOR);
}

}  // namespace
