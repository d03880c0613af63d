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

bool isAnchorBlock(HAB hab)
{
    const std::vector<HAB>& anchorBlocks = windowLayer().anchorBlocks;
    return hab != NULLHANDLE && std::find(anchorBlocks.begin(), anchorBlocks.end(), hab) != anchorBlocks.end();
}

}  // namespace platform

using namespace platform;

HAB WinInitialize(ULONG /*options*/)
{
    // Without a display nothing can be shown; the opener has said why.
    if (!openDisplay(displayOpenData()))
        return NULLHANDLE;
    HAB hab = issueHandle();
    windowLayer().anchorBlocks.push_back(hab);
    return hab;
}

BOOL WinTerminate(HAB hab)
{
    std::vector<HAB>& anchorBlocks = windowLayer().anchorBlocks;
    auto found = std::find(anchorBlocks.begin(), anchorBlocks.end(), hab);
    if (hab == NULLHANDLE || found == anchorBlocks.end())
        return FALSE;
    anchorBlocks.erase(found);
    std::erase_if(windowLayer().queues, [hab](const MessageQueue& queue) { return queue.owner == hab; });
    if (anchorBlocks.empty())
        shutdownWindowLayer();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG /*queueSize*/)
{
    // One thread, one queue: a second queue for the same anchor block fails.
    if (!isAnchorBlock(hab))
        return NULLHANDLE;
    std::vector<MessageQueue>& queues = windowLayer().queues;
    for (const MessageQueue& queue : queues)
        if (queue.owner == hab)
            return NULLHANDLE;
    HMQ hmq = issueHandle();
    queues.push_back({hmq, hab});
    return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    std::vector<MessageQueue>& queues = windowLayer().queues;
    auto found = std::find_if(queues.begin(), queues.end(), [hmq](const MessageQueue& queue) { return queue.handle == hmq; });
    if (hmq == NULLHANDLE || found == queues.end())
        return FALSE;
    queues.erase(found);
    return TRUE;
}
