/*
 * Brings up the process-wide state the popup relies on, with startUp fixing the order. The command
 * line is set first, because cutArgumentText later reads the argument text and the syntax spans
 * from the platform layer. The two handles are written only by startUp and read elsewhere through
 * the accessors at the end.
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
    for (const platform::TextSpan& span : lineSyntax) {
        const std::size_t begin = std::min(span.begin, argumentText.size());
        // Clamping both ends keeps this unsigned subtraction from wrapping. With 12 bytes of text,
        // a span of 5 to 20 gives 12 - 5 = 7, and one of 15 to 20 gives 12 - 12 = 0.
        const std::size_t length = std::min(span.end, argumentText.size()) - std::min(begin, span.end);
        const std::size_t found = argumentText.substr(begin, length).find_first_of("|<>");
        if (found == std::string_view::npos)
            continue;
        // The first span with a hit decides, so the spans have to come in text order for this to
        // be the earliest one. In "a b  >x" the hit is at 5 and the blanks in front move the end
        // back to 3.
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

// The argument field numbers the first argument that did not fit, 0 meaning that all did. With
// keptBytes above 0 that argument was shortened, otherwise it was dropped whole; leftOut counts
// the further ones, so the four branches cover each pairing.
std::string lineCutNotice(const platform::LineCut& cut)
{
    if (cut.argument == 0)
        return {};
    using platform::translated;
    const auto room = static_cast<unsigned long>(platform::argumentLineRoom);
    const auto kept = static_cast<unsigned long>(cut.keptBytes);
    const auto total = static_cast<unsigned long>(cut.totalBytes);
    // snprintf stops at 511 bytes and the terminator, so a longer translation would lose its end,
    // the line break included.
    char notice[512];
    if (cut.keptBytes > 0 && cut.leftOut > 0)
        std::snprintf(notice, sizeof notice,
                      platform::translatedCount("merivox2: the command line holds %lu bytes: argument %d is cut to %lu "
                                                "of its %lu bytes; %d more argument is left out\n",
                                                "merivox2: the command line holds %lu bytes: argument %d is cut to %lu "
                                                "of its %lu bytes; %d more arguments are left out\n",
                                                static_cast<unsigned long>(cut.leftOut)),
                      room, cut.argument, kept, total, cut.leftOut);
    else if (cut.keptBytes > 0)
        std::snprintf(notice, sizeof notice,
                      translated("merivox2: the command line holds %lu bytes: argument %d is cut to %lu of its %lu "
                                 "bytes\n"),
                      room, cut.argument, kept, total);
    else if (cut.leftOut > 0)
        std::snprintf(notice, sizeof notice,
                      translated("merivox2: the command line holds %lu bytes: argument %d and %d more are left out\n"),
                      room, cut.argument, cut.leftOut);
    else
        std::snprintf(notice, sizeof notice,
                      translated("merivox2: the command line holds %lu bytes: argument %d is left out\n"), room,
                      cut.argument);
    return notice;
}

void startUp(int argc, const char* const* argv)
{
    const std::string notice = lineCutNotice(platform::setCommandLine(argc, argv));
    std::fputs(notice.c_str(), stderr);
    // Chosen before the heap is reserved, so that a failure there is already reported in this
    // mode.
    selectReportingMode(ReportingMode::messageBox);
    reserveProcessHeap(processHeapSize);

    // Neither result is tested: without them the popup's template cannot be
    // loaded later and the process ends with 0.
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    recordPresentationHandles(anchorBlock, messageQueue);

    // Has to follow setCommandLine, which supplies the text, and precede the application object,
    // which is made only after startUp returns.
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
