// Anchor blocks and message queues: what makes the process a client of the
// window layer. The first WinInitialize opens the display; the last
// WinTerminate drops every window and closes it again.
#include "platform/display/registry.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Handles start well above the reserved values (HWND_DESKTOP, HWND_TOP, ...).
LHANDLE nextHandle = 0x100;

std::vector<HAB> anchorBlocks;

struct Queue {
    HMQ handle;
    HAB owner;
};
std::vector<Queue> queues;

// The program's icon as the display shows it on its windows; none when the
// program has no icon resource.
DisplayOpenData displayOpenData()
{
    DisplayOpenData data;
    PVOID bytes = nullptr;
    ULONG size = 0;
    if (DosQueryResourceSize(NULLHANDLE, RT_POINTER, 1, &size) == NO_ERROR
        && DosGetResource(NULLHANDLE, RT_POINTER, 1, &bytes) == NO_ERROR && bytes)
        data.icon = {static_cast<const std::uint8_t*>(bytes), size};
    return data;
}

}  // namespace

LHANDLE issueHandle()
{
    return nextHandle++;
}

bool isAnchorBlock(HAB hab)
{
    return hab != NULLHANDLE && std::find(anchorBlocks.begin(), anchorBlocks.end(), hab) != anchorBlocks.end();
}

bool hasAnchorBlock()
{
    return !anchorBlocks.empty();
}

void shutdownWindowLayer()
{
    clearModalState();
    clearTimers();
    clearPostedMessages();
    clearWindowTable();
    anchorBlocks.clear();
    queues.clear();
    closeCurrentDisplay();
}

}  // namespace platform

using namespace platform;

HAB WinInitialize(ULONG /*options*/)
{
    // Without a display nothing can be shown; the opener has said why.
    if (!openDisplay(displayOpenData()))
        return NULLHANDLE;
    HAB hab = issueHandle();
    anchorBlocks.push_back(hab);
    return hab;
}

BOOL WinTerminate(HAB hab)
{
    auto found = std::find(anchorBlocks.begin(), anchorBlocks.end(), hab);
    if (hab == NULLHANDLE || found == anchorBlocks.end())
        return FALSE;
    anchorBlocks.erase(found);
    std::erase_if(queues, [hab](const Queue& queue) { return queue.owner == hab; });
    if (anchorBlocks.empty())
        shutdownWindowLayer();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG /*queueSize*/)
{
    // One thread, one queue: a second queue for the same anchor block fails.
    if (!isAnchorBlock(hab))
        return NULLHANDLE;
    for (const Queue& queue : queues)
        if (queue.owner == hab)
            return NULLHANDLE;
    HMQ hmq = issueHandle();
    queues.push_back({hmq, hab});
    return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    auto found = std::find_if(queues.begin(), queues.end(), [hmq](const Queue& queue) { return queue.handle == hmq; });
    if (hmq == NULLHANDLE || found == queues.end())
        return FALSE;
    queues.erase(found);
    return TRUE;
}
