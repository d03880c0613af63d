#include "dialog/heap/fatal_error.h"

#include "dialog/heap/process_heap.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

constexpr const char* banner = "merivox2 stopped: ";

ReportingMode reportingMode = ReportingMode::console;
HAB anchorBlock = NULLHANDLE;
HMQ messageQueue = NULLHANDLE;

// The state of the one fatal error, kept while it is reported.
struct FatalErrorState {
    ULONG number = 0;
    std::uintptr_t place = 0;
    bool reporting = false;
};
FatalErrorState fatalError;

// An address as an offset into the image that holds it, so that the place
// names the same code in every run and no load address is shown.
std::uintptr_t placeOf(const void* address)
{
    Dl_info info{};
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    if (::dladdr(address, &info) != 0 && info.dli_fbase) {
        const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        if (value >= base)
            return value - base;
    }
    return value;
}

}  // namespace

void selectReportingMode(ReportingMode mode)
{
    reportingMode = mode;
}

void recordPresentationHandles(HAB anchor, HMQ queue)
{
    anchorBlock = anchor;
    messageQueue = queue;
}

std::string fatalErrorText(ULONG number, std::uintptr_t place)
{
    char text[96];
    std::snprintf(text, sizeof text, "%sRuntime error %lu at %llX", banner, static_cast<unsigned long>(number),
                  static_cast<unsigned long long>(place));
    return text;
}

__attribute__((noinline)) void raiseFatalError(ULONG number)
{
    reportFatalError(number, placeOf(__builtin_extract_return_addr(__builtin_return_address(0))));
}

void reportFatalError(ULONG number, std::uintptr_t place)
{
    // A second fatal error while the first is reported (the box itself may
    // need memory) ends the process with the first one's number.
    if (fatalError.reporting)
        DosExit(EXIT_PROCESS, fatalError.number);
    fatalError = {number, place, true};
    const std::string text = fatalErrorText(fatalError.number, fatalError.place);

    DosBeep(1200, 200);
    if (reportingMode == ReportingMode::messageBox) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), fatalErrorCaption, 0,
                      MB_OK | MB_ICONQUESTION | MB_MOVEABLE);
    } else {
        std::fprintf(stderr, "%s: %s\n", fatalErrorCaption, text.c_str());
        std::fflush(stderr);
    }

    releaseProcessHeap();
    WinDestroyMsgQueue(messageQueue);
    WinTerminate(anchorBlock);
    DosExit(EXIT_PROCESS, fatalError.number);
}
