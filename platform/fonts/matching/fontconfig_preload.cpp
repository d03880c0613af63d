#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/matching/font_matcher.h"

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
