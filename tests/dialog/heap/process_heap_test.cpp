/*
 * Exercises the heap's hand-out and return of blocks and the fatal errors that follow when it
 * refuses. Tests on the fixture reserve a heap first and release it afterwards; the
 * ProcessHeapWithout tests count on that release, since they need to start with no heap. Fatal
 * cases run in a child process, so what they allocate or damage leaves the parent's heap as it
 * was.
 */
#include "dialog/heap/process_heap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char* const fatal204 = "Runtime error 204 at [0-9A-F]+";
const char* const fatal218 = "Runtime error 218 at [0-9A-F]+";

class ProcessHeap : public testing::Test {
protected:
    void SetUp() override { reserveProcessHeap(); }
    void TearDown() override { releaseProcessHeap(); }
};

// The caller states the size again on release, and it has to match the size requested.
TEST_F(ProcessHeap, GivesDistinctWritableBlocksAndTakesThemBack)
{
    ASSERT_NE(processHeapBase(), nullptr);
    char* a = static_cast<char*>(allocateFromProcessHeap(40));
    char* b = static_cast<char*>(allocateFromProcessHeap(40));
    ASSERT_NE(a, b);
    std::memset(a, 1, 40);
    std::memset(b, 2, 40);
    // Still 1 after all of b was filled with 2: the two blocks do not overlap.
    EXPECT_EQ(a[39], 1);
    releaseToProcessHeap(a, 40);
    releaseToProcessHeap(b, 40);
    releaseToProcessHeap(nullptr, 40);
    // Everything was returned: the whole heap is one free range again.
    void* whole = allocateFromProcessHeap(processHeapSize);
    releaseToProcessHeap(whole, processHeapSize);
}

// C++ expects the same of operator new: two live objects have different addresses even when no
// bytes were asked for.
TEST_F(ProcessHeap, AnObjectOfNoSizeStillGetsItsOwnBlock)
{
    void* a = allocateFromProcessHeap(0);
    void* b = allocateFromProcessHeap(0);
    EXPECT_NE(a, b);
    releaseToProcessHeap(a, 0);
    releaseToProcessHeap(b, 0);
}

TEST_F(ProcessHeap, ExhaustionIsFatalError204)
{
    EXPECT_EXIT(
        {
            for (;;)
                allocateFromProcessHeap(1 << 20);
        },
        testing::ExitedWithCode(204), fatal204);
    // 1 << 33 is 8 GiB, a multiple of 2^32. Cut to 32 bits it would become 0, a size the heap
    // grants, so this also shows that the size is not truncated on the way.
    EXPECT_EXIT(allocateFromProcessHeap(std::size_t{1} << 33), testing::ExitedWithCode(204), fatal204);
}

TEST_F(ProcessHeap, ReleaseThatTheHeapRefusesIsFatalError204)
{
    // Three releases to refuse: an address outside the heap, a block already returned, and a block
    // of 16 bytes returned as 64.
    int onTheStack = 0;
    EXPECT_EXIT(releaseToProcessHeap(&onTheStack, sizeof onTheStack), testing::ExitedWithCode(204), fatal204);
    EXPECT_EXIT(
        {
            void* block = allocateFromProcessHeap(16);
            releaseToProcessHeap(block, 16);
            releaseToProcessHeap(block, 16);
        },
        testing::ExitedWithCode(204), fatal204);
    EXPECT_EXIT(releaseToProcessHeap(allocateFromProcessHeap(16), 64), testing::ExitedWithCode(204), fatal204);
}

TEST(ProcessHeapWithout, ARequestBeforeTheHeapIsReservedIsFatalError204)
{
    EXPECT_EXIT(allocateFromProcessHeap(8), testing::ExitedWithCode(204), fatal204);
}

TEST(ProcessHeapWithout, AReserveThatFailsIsFatalError218)
{
    EXPECT_EXIT(reserveProcessHeap(0), testing::ExitedWithCode(218), fatal218);  // DosAllocMem refuses
    EXPECT_EXIT(reserveProcessHeap(4), testing::ExitedWithCode(218), fatal218);  // DosSubSetMem refuses
    EXPECT_EQ(processHeapBase(), nullptr);
}

TEST(ProcessHeapWithout, ReleasingNoHeapIsHarmless)
{
    releaseProcessHeap();
    EXPECT_EQ(processHeapBase(), nullptr);
}

}  // namespace
