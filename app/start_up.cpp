#include "app/start_up.h"

#include "dialog/heap/fatal_error.h"
#include "dialog/heap/process_heap.h"
#include "dialog/dialog_framework.h"
#include "platform/pmwin.h"
#include "platform/doscalls.h"

#include <cstring>

namespace {

HAB anchorBlock = NULLHANDLE;
HMQ messageQueue = NULLHANDLE;

// The window-object framework takes the anchor block for its message loop and
// starts with no dialog under construction.
void initialiseWindowFramework(HAB anchor)
{
    initDialogFramework(anchor);
}

}  // namespace

std::size_t argumentTextCut(std::string_view argumentText)
{
    std::size_t end = argumentText.find_first_of("|<>");
    if (end == std::string_view::npos)
        return argumentText.size();
    while (end > 0 && argumentText[end - 1] == ' ')
        --end;
    return end;
}

void cutArgumentText()
{
    const char* text = platform::argumentText();
    platform::truncateArgumentText(argumentTextCut(std::string_view(text, std::strlen(text))));
}

void startUp(int argc, const char* const* argv)
{
    platform::setCommandLine(argc, argv);
    selectReportingMode(ReportingMode::messageBox);
    reserveProcessHeap(processHeapSize);

    // Neither result is tested: without them the popup's template cannot be
    // loaded later and the process ends with 0.
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    recordPresentationHandles(anchorBlock, messageQueue);

    cutArgumentText();
    initialiseWindowFramework(anchorBlock);
}

HAB processAnchorBlock()
{
    return anchorBlock;
}

HMQ processMessageQueue()
{
    return messageQueue;
}
