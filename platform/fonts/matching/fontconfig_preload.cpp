#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/matching/font_matcher.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>

namespace platform {
namespace {

// fontconfig does not survive running out of memory: it goes on with what
// an allocation failed to give (it crashed in FcRuleDestroy, and in
// FcDirCacheRead). Under a limit on address space (ulimit -v) it is loaded
// only when this much is free, a few times what it takes with a desktop's
// fonts, so that neither it nor the popup meanwhile can reach the limit.
constexpr std::size_t fontConfigRoom = std::size_t{4} << 20;

// The loader's stack: fontconfig's parsing and matching need a small part
// of it. The 8 MiB a thread gets by default would be address space taken
// from what a limit leaves the popup.
constexpr std::size_t loaderStack = std::size_t{2} << 20;

bool roomForFontConfig()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    void* room = mmap(nullptr, fontConfigRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, fontConfigRoom);
    return true;
}

void* loadOnLoader(void* preload)
{
    *static_cast<bool*>(preload) = loadFontConfig();
    return nullptr;
}

}  // namespace

bool loadFontConfig()
{
    // Decided once: the first to ask (the loader, as a rule) looks for the room.
    static const bool room = [] {
        const bool free = roomForFontConfig();
        if (!free)
            std::fputs("merivox2: fonts cannot be looked up: too little memory is left for fontconfig\n", stderr);
        return free;
    }();
    const MxFontMatcher* matcher = room ? text::fontMatcher() : nullptr;
    return matcher && matcher->load() != 0;
}

FontConfigPreload::FontConfigPreload()
{
    // Reading the cache takes a few stat calls: no thread for that.
    if (text::userFaceCache().current()) {
        loaded = true;
        return;
    }
#ifdef M_ARENA_MAX
    // The loader allocates from the process's one arena, as the rest of the
    // popup does. glibc would give the thread an arena of its own, which
    // reserves 64 MiB of address space at once; under a limit on address
    // space (ulimit -v) that cannot be had, and then every allocation of the
    // thread is a mapping of its own page: fontconfig's thousands of small
    // ones ran out of 32 MiB with a few MiB used, and its out-of-memory path
    // crashed the popup. One thread beside the main one gains nothing from
    // an arena of its own.
    mallopt(M_ARENA_MAX, 1);
#endif
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;  // wait() loads it
    pthread_attr_setstacksize(&attributes, loaderStack);
    started = pthread_create(&loader, &attributes, loadOnLoader, &loaded) == 0;  // else wait() loads it
    pthread_attr_destroy(&attributes);
}

FontConfigPreload::~FontConfigPreload()
{
    if (started)
        pthread_join(loader, nullptr);
}

bool FontConfigPreload::wait()
{
    if (!waited) {
        waited = true;
        if (started) {
            pthread_join(loader, nullptr);
            started = false;
        } else if (!loaded) {
            loaded = loadFontConfig();
        }
    }
    return loaded;
}

}  // namespace platform
