// fontconfig for the engine, as one table of C functions: the module
// merivox2-fontconfig.so, and linked in for tests and tools.
#include "platform/fonts/matching/font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include <dlfcn.h>
#include <pthread.h>

namespace {

// The module uses no C++ runtime (its own copy would be linked in with
// nothing of it fortified): fontconfig's own types throughout.

FcBool loadCurrentConfig()
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return FcInit();
    // The configuration as FcInit reads it (FONTCONFIG_FILE, fonts.conf and
    // what it includes), without the catalogue of optional configuration
    // files FcInit also parses (a popup never lists them). Anything unusual
    // (a file that does not load, no cache folder) is left to FcInit, with
    // its fallbacks and warnings.
    FcBool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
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

// Once per process: replacing the current configuration would unmap the
// font caches that fonts already opened still point into.
pthread_once_t loading = PTHREAD_ONCE_INIT;
FcBool loaded = FcFalse;

// fontconfig's configuration is freed at the process end (after the
// display is closed, when nothing asks for a face any more) rather than left
// to the kernel: so a leak checker sees only what is really lost. Every
// value a match gives is copied by the engine, so nothing points into it.
void unload()
{
    FcFini();
}

void loadOnce()
{
    loaded = loadCurrentConfig();
    if (loaded)
        std::atexit(unload);
}

int load()
{
    return pthread_once(&loading, loadOnce) == 0 && loaded ? 1 : 0;
}

bool addValue(FcPattern* pattern, const MxFaceValue& value)
{
    switch (value.type) {
    case 0:
        return FcPatternAddBool(pattern, value.object, value.integer != 0 ? FcTrue : FcFalse);
    case 1:
        return value.integer >= INT32_MIN && value.integer <= INT32_MAX
               && FcPatternAddInteger(pattern, value.object, static_cast<int>(value.integer));
    case 2:
        return FcPatternAddDouble(pattern, value.object, value.reals[0]);
    case 3:
        return value.text && FcPatternAddString(pattern, value.object, reinterpret_cast<const FcChar8*>(value.text));
    case 4: {
        const FcMatrix matrix{value.reals[0], value.reals[1], value.reals[2], value.reals[3]};
        return FcPatternAddMatrix(pattern, value.object, &matrix);
    }
    default:
        return false;
    }
}

// The query's fields one by one, before any substitution.
FcPattern* requestPattern(const MxFaceQuery& query)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    bool added = FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(query.family));
    // fontconfig turns points into pixels as size × scale × dpi / 72.
    added = added && FcPatternAddDouble(pattern, FC_DPI, query.dpi) && FcPatternAddDouble(pattern, FC_SCALE, query.scale);
    added = added && FcPatternAddDouble(pattern, query.sizeInPixels ? FC_PIXEL_SIZE : FC_SIZE, query.size);
    if (query.bold)
        added = added && FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (query.italic)
        added = added && FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    if (added && query.character != 0) {
        FcCharSet* charset = FcCharSetCreate();
        added = charset && FcCharSetAddChar(charset, query.character) && FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        if (charset)
            FcCharSetDestroy(charset);
    }
    if (!added) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return pattern;
}

// Each value of the pattern a face is opened and drawn from; character and
// language sets, ranges and FreeType faces are left out.
void giveValues(FcPattern* pattern, void* context, void (*give)(void*, const MxFaceValue*))
{
    FcPatternIter iter;
    FcPatternIterStart(pattern, &iter);
    if (!FcPatternIterIsValid(pattern, &iter))
        return;
    do {
        const char* object = FcPatternIterGetObject(pattern, &iter);
        const int count = FcPatternIterValueCount(pattern, &iter);
        for (int i = 0; object && i < count; ++i) {
            FcValue value{};
            if (FcPatternIterGetValue(pattern, &iter, i, &value, nullptr) != FcResultMatch)
                continue;
            MxFaceValue given{object, 0, 0, {0, 0, 0, 0}, nullptr};
            switch (value.type) {
            case FcTypeBool:
                given.type = 0;
                given.integer = value.u.b != FcFalse ? 1 : 0;
                break;
            case FcTypeInteger:
                given.type = 1;
                given.integer = value.u.i;
                break;
            case FcTypeDouble:
                given.type = 2;
                given.reals[0] = value.u.d;
                break;
            case FcTypeString:
                given.type = 3;
                given.text = reinterpret_cast<const char*>(value.u.s);
                break;
            case FcTypeMatrix:
                if (!value.u.m)
                    continue;
                given.type = 4;
                given.reals[0] = value.u.m->xx, given.reals[1] = value.u.m->xy;
                given.reals[2] = value.u.m->yx, given.reals[3] = value.u.m->yy;
                break;
            default:
                continue;
            }
            give(context, &given);
        }
    } while (FcPatternIterNext(pattern, &iter));
}

int match(const MxFaceQuery* query, void* context, void (*give)(void*, const MxFaceValue*), double* askedPixels)
{
    if (!query || !query->family || !load())
        return 0;
    FcPattern* pattern = requestPattern(*query);
    if (!pattern)
        return 0;
    // The order Xft follows: the configuration, then the display's
    // defaults where the pattern has none, then fontconfig's.
    FcPattern* matched = nullptr;
    double asked = 12.0;
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        bool added = true;
        for (std::uint32_t i = 0; added && i < query->defaultCount; ++i) {
            FcValue present{};
            if (FcPatternGet(pattern, query->defaults[i].object, 0, &present) == FcResultNoMatch)
                added = addValue(pattern, query->defaults[i]);
        }
        if (added) {
            FcDefaultSubstitute(pattern);
            FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &asked);
            FcResult result = FcResultNoMatch;
            matched = FcFontMatch(nullptr, pattern, &result);
        }
    }
    FcPatternDestroy(pattern);
    if (!matched)
        return 0;
    giveValues(matched, context, give);
    FcPatternDestroy(matched);
    *askedPixels = asked;
    return 1;
}

using GivePath = void (*)(void*, const char*, int);

void givePaths(FcStrList* list, int configurationFiles, void* context, GivePath give)
{
    if (!list)
        return;
    while (FcChar8* path = FcStrListNext(list))
        give(context, reinterpret_cast<const char*>(path), configurationFiles);
    FcStrListDone(list);
}

// The file a symbol of a loaded library came from.
void giveFileOf(void* symbol, void* context, GivePath give)
{
    Dl_info info{};
    if (dladdr(symbol, &info) && info.dli_fname && info.dli_fname[0] == '/')
        give(context, info.dli_fname, 0);
}

void dependencies(void* context, GivePath give)
{
    givePaths(FcConfigGetConfigFiles(nullptr), 1, context, give);
    givePaths(FcConfigGetConfigDirs(nullptr), 0, context, give);
    givePaths(FcConfigGetFontDirs(nullptr), 0, context, give);
    giveFileOf(reinterpret_cast<void*>(&FcFontMatch), context, give);
#ifdef MERIVOX_FONT_MATCHER_MODULE
    giveFileOf(reinterpret_cast<void*>(&merivox2_font_matcher), context, give);
#endif
}

constexpr MxFontMatcher matcher = {load, match, dependencies};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MxFontMatcher* merivox2_font_matcher(void)
{
    return &matcher;
}
