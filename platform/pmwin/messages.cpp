// Sending and posting messages. A sent message runs the window procedure at
// once; a posted one waits in the queue that the modal loop drains.
#include "platform/pmwin.h"
#include "platform/pmwin/window_layer.h"


namespace platform {

std::optional<PostedMessage> takePostedMessage()
{
    std::deque<PostedMessage>& posted = windowLayer().posted;
    if (posted.empty())
        return std::nullopt;
    PostedMessage message = posted.front();
    posted.pop_front();
    return message;
}

void forgetPostedMessagesFor(HWND hwnd)
{
    std::erase_if(windowLayer().posted, [hwnd](const PostedMessage& message) { return message.hwnd == hwnd; });
}

}  // namespace platform

using namespace platform;

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* window = findWindow(hwnd);
    if (!window || !window->procedure)
        return nullptr;
    // The procedure may destroy the window: nothing of it is used afterwards.
    PFNWP procedure = window->procedure;
    return procedure(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!findWindow(hwnd))
        return FALSE;
    windowLayer().posted.push_back({hwnd, msg, mp1, mp2});
    return TRUE;
}
