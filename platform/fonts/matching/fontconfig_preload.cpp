#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/matching/font_matcher.h"

#include <malloc.h>

#include <system_error>

namespace platform {

bool loadFontConfig()
{
    const MxFontMatcher* matcher = text::fontMatcher();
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
    try {
        loader = std::thread([this] { loaded = loadFontConfig(); });
    } catch (const std::system_error&) {
        // No thread to spare: wait() loads it.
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
        else if (!loaded)
            loaded = loadFontConfig();
    }
    return loaded;
}

}  // namespace platform
