// A thread started beside its parent runs on another processor, and never
// where the process may use only one.
#include "platform/threads/other_processor.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

using platform::leaveProcessor;
using platform::processorToLeave;

// The calling thread's processors, restored when the case ends.
class ThreadAffinity : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0); }
    void TearDown() override { sched_setaffinity(0, sizeof allowed, &allowed); }

    // Keeps the calling thread on the first count processors it may use;
    // false when it may use fewer.
    bool keepTo(int count)
    {
        cpu_set_t kept;
        CPU_ZERO(&kept);
        for (int cpu = 0, left = count; cpu < CPU_SETSIZE && left > 0; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &kept);
                --left;
            }
        return CPU_COUNT(&kept) == count && sched_setaffinity(0, sizeof kept, &kept) == 0;
    }

    cpu_set_t allowed{};
};

TEST_F(ThreadAffinity, ANewThreadLeavesItsParentsProcessor)
{
    if (!keepTo(2))
        GTEST_SKIP() << "this machine lets the test use one processor";
    const int parent = processorToLeave();
    ASSERT_GE(parent, 0);
    cpu_set_t onThread;
    CPU_ZERO(&onThread);
    int ranOn = -1;
    std::thread([&] {
        leaveProcessor(parent);
        sched_getaffinity(0, sizeof onThread, &onThread);
        ranOn = sched_getcpu();
    }).join();
    EXPECT_FALSE(CPU_ISSET(parent, &onThread));
    EXPECT_EQ(CPU_COUNT(&onThread), 1) << "the other of the two";
    EXPECT_NE(ranOn, parent);
}

TEST_F(ThreadAffinity, OnOneProcessorThereIsNoneToLeave)
{
    ASSERT_TRUE(keepTo(1));
    EXPECT_EQ(processorToLeave(), -1);
    cpu_set_t before, after;
    sched_getaffinity(0, sizeof before, &before);
    leaveProcessor(-1);
    leaveProcessor(sched_getcpu());  // its only one: it stays
    sched_getaffinity(0, sizeof after, &after);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

}  // namespace
