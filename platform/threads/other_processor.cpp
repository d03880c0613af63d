/*
 * Finds the processor of the starting thread with processorToLeave, then, on the new thread, takes
 * that number out of the affinity mask with leaveProcessor.
 */
#include "platform/threads/other_processor.h"

#include <pthread.h>
#include <sched.h>

namespace platform {
namespace {

bool allowedProcessors(cpu_set_t& allowed)
{
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0;
}

}  // namespace

int processorToLeave()
{
    cpu_set_t allowed;
    const int current = sched_getcpu();
    // The range is tested before CPU_ISSET indexes the mask, and the mask is filled before it is
    // read.
    if (current < 0 || current >= CPU_SETSIZE || !allowedProcessors(allowed) || !CPU_ISSET(current, &allowed)
        || CPU_COUNT(&allowed) < 2)
        return -1;
    return current;
}

void leaveProcessor(int processor)
{
    cpu_set_t allowed;
    if (processor < 0 || processor >= CPU_SETSIZE || !allowedProcessors(allowed))
        return;
    CPU_CLR(processor, &allowed);
    if (CPU_COUNT(&allowed) > 0)  // else it was the only one: the thread stays
        pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
}

}  // namespace platform
