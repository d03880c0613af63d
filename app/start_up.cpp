/*
 * Prepares the process for the popup and keeps the anchor block and message queue for later
 * callers. startUp stores the command line first, since the later cut works on that stored text,
 * and creates the queue from the anchor block. The cut looks for shell operators only inside the
 * spans the platform reports as line syntax.
 */
#include "app/start_up.h"

#include "dialog/dialog_framework.h"
#include "dialog/heap/fatal_error.h"
#include "dialog/heap/process_heap.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <cstdio>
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

std::size_t argumentTextCut(std::string_view argumentText, const std::vector<platform::TextSpan>& lineSyntax)
{
    // The first span with a hit decides the cut, so the spans have to come in text order.
    for (const platform::TextSpan& span : lineSyntax) {
        const std::size_t begin = std::min(span.begin, argumentText.size());
        // Clamping both ends keeps this unsigned subtraction from wrapping when a span reaches
        // past the text or ends before it begins.
        const std::size_t length = std::min(span.end, argumentText.size()) - std::min(begin, span.end);
        const std::size_t found = argumentText.substr(begin, length).find_first_of("|<>");
        if (found == std::string_view::npos)
            continue;
        // With a span over all of "Hello  > file" the hit is at 7 and the two blanks move the end
        // back to 5.
        std::size_t end = begin + found;
        while (end > 0 && argumentText[end - 1] == ' ')
            --end;
        return end;
    }
    return argumentText.size();
}

void cutArgumentText()
{
    const char* text = platform::argumentText();
    platform::truncateArgumentText(
        argumentTextCut(std::string_view(text, std::strlen(text)), platform::lineSyntaxSpans()));
}

std::string lineCutNotice(const platform::LineCut& cut)
{
    // Argument 0 means nothing was cut; fputs in startUp then writes nothing.
    if (cut.argument == 0)
        return {};
    std::string notice = "merivox2: the command line holds " + std::to_string(platform::argumentLineRoom) +
                         " bytes: argument " + std::to_string(cut.argument);
    const std::string more = std::to_string(cut.leftOut) + (cut.leftOut == 1 ? " more argument" : " more arguments");
    // leftOut does not include the argument named first. Argument 3 with 10 of 40 bytes kept and
    // leftOut 2 gives "argument 3 is cut to 10 of its 40 bytes; 2 more arguments are left out";
    // with no bytes kept it gives "argument 3 and 2 more are left out".
    if (cut.keptBytes > 0) {
        notice += " is cut to " + std::to_string(cut.keptBytes) + " of its " + std::to_string(cut.totalBytes) + " bytes";
        if (cut.leftOut > 0)
            notice += "; " + more + (cut.leftOut == 1 ? " is" : " are") + " left out";
    } else {
        notice += cut.leftOut > 0 ? " and " + std::to_string(cut.leftOut) + " more are left out" : " is left out";
    }
    return notice + "\n";
}

void startUp(int argc, const char* const* argv)
{
    const std::string notice = lineCutNotice(platform::setCommandLine(argc, argv));
    std::fputs(notice.c_str(), stderr);
    // Chosen before the heap is reserved, because a failure there is already a fatal error to
    // report.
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
