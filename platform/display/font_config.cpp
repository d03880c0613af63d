#include "platform/display/font_config.h"
#include "platform/display/face_cache.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {
namespace {

bool loadCurrentConfig()
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return FcInit();
    // The configuration as FcInit reads it (FONTCONFIG_FILE, fonts.conf and
    // what it includes). Anything unusual (a file that does not load, no
    // cache folder) is left to FcInit, with its fallbacks and warnings.
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (loaded) {
        FcStrList* cacheFolders = FcConfigGetCacheDirs(config);
        loaded = cacheFolders && FcStrListNext(cacheFolders);
        if (cacheFolders)
            FcStrListDone(cacheFolders);
    }
    loaded = loaded && FcConfigBuildFonts(config);
    if (loaded) {
        // The fonts found now are the popup's for its whole life.
        FcConfigSetRescanInterval(config, 0);
        loaded = FcConfigSetCurrent(config);
    }
    FcConfigDestroy(config);  // the current configuration holds a reference of its own
    return loaded || FcInit();
}

}  // namespace

bool loadFontConfig()
{
    // Once per process: replacing the current configuration would unmap
    // the font caches that fonts already opened still point into.
    static const bool loaded = loadCurrentConfig();
    return loaded;
}

FontConfigLoad::FontConfigLoad()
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

FontConfigLoad::~FontConfigLoad()
{
    if (loader.joinable())
        loader.join();
}

bool FontConfigLoad::wait()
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
