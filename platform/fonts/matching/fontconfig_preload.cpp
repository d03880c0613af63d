#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/matching/font_matcher.h"
#include "platform/messages/messages.h"
#include "platform/threads/other_processor.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <system_error>

namespace platform {
namespace {

// Under a limit on address space (ulimit -v) fontconfig is loaded with care:
// it does not survive running out of memory (it goes on with what a failed
// allocation did not give: it crashed in FcRuleDestroy and FcDirCacheRead),
// and a directory it then failed to read it scans again and, for root,
// writes into the system's font cache as empty. So it is loaded only when
// this much is free, a few times what it takes with a desktop's fonts.
constexpr std::size_t fontConfigRoom = std::size_t{8} << 20;

bool addressSpaceLimited()
{
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

bool roomForFontConfig()
{
    if (!addressSpaceLimited())
        return true;
    void* room = mmap(nullptr, fontConfigRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, fontConfigRoom);
    return true;
}

}  // namespace

bool FontConfigPreload::facesReady()
{
    return text::userFaceCache().current() || loadFontConfig();
}

bool loadFontConfig()
{
    // Decided once, by the first to ask.
    static const bool room = [] {
        const bool free = roomForFontConfig();
        if (!free)
            std::fprintf(stderr, translated("merivox2: %s: %s\n"), translated("fonts cannot be looked up"),
                         translated("too little memory is left for fontconfig"));
        return free;
    }();
    const MxFontMatcher* matcher = room ? text::fontMatcher() : nullptr;
    return matcher && matcher->load() != 0;
}

FontConfigPreload::FontConfigPreload(CacheReading reading)
{
    if (reading == CacheReading::atOnce && text::userFaceCache().current()) {
        loaded = true;
        return;
    }
    // Under a limit on address space wait() reads the cache and loads
    // fontconfig, when nothing else runs that could take the room it was
    // given. (A thread would also cost what the limit leaves: its stack, and
    // glibc's arena for it, which it cannot reserve there; then each of the
    // thread's allocations is a page of its own, and fontconfig ran out of
    // 32 MiB with a few MiB in use.)
    if (addressSpaceLimited())
        return;
    try {
        loader = std::thread([this, parentProcessor = processorToLeave()] {
            leaveProcessor(parentProcessor);
            loaded = facesReady();
        });
    } catch (const std::system_error&) {
        // No thread to spare: wait() does it.
    }
}

FontConfigPreload::~FontConfigPreload()
{
    if (loader.joinable())
        loader.join();
}

bool FontConfigPreload::wait()
{
    if (!waited) {
        waited = true;
        if (loader.joinable())
            loader.join();
        else
            loaded = facesReady();
    }
    return loaded;
}

}  // namespace platform
