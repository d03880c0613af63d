/*
 * Turns font requests into open faces and picks the face that each character is drawn with. A
 * request is copied, narrowed to a character if one is given, and looked up in the cache by its
 * key; when that yields no face, fontconfig is loaded and asked, and its answer is offered to the
 * cache. Both routes end in FaceLibrary::open, which reuses a face already open for the same
 * values, so fonts share faces by pointer. The library owns those faces, so it must outlive the
 * fonts that refer to them.
 */
#include "platform/display/engine_font.h"
#include "platform/display/face_cache.h"
#include "platform/display/font_config.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace platform::text {
namespace {

// Bounds the work a message of exotic characters can cause.
constexpr std::size_t maximumFallbacks = 8;
constexpr std::size_t maximumMissing = 64;

}  // namespace

std::unique_ptr<FaceLibrary> FaceLibrary::create(std::function<void(FcPattern*)> substitute, FaceCache* cache)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    return std::unique_ptr<FaceLibrary>(new FaceLibrary(library, std::move(substitute), cache));
}

FaceLibrary::FaceLibrary(FT_Library opened, std::function<void(FcPattern*)> hook, FaceCache* faceCache)
    : library(opened), substitute(std::move(hook)), cache(faceCache)
{
}

FaceLibrary::~FaceLibrary()
{
    // FT_Done_FreeType frees the faces still open in it, and members are destroyed only after this
    // body, so the faces have to go while the library still lives.
    faces.clear();
    FT_Done_FreeType(library);
}

EngineFace* FaceLibrary::match(const FcPattern* request, char32_t c)
{
    FcPattern* pattern = FcPatternDuplicate(request);
    if (!pattern)
        return nullptr;
    if (c != 0) {
        FcCharSet* charset = FcCharSetCreate();
        const bool added = charset && FcCharSetAddChar(charset, static_cast<FcChar32>(c))
                           && FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        if (charset)
            FcCharSetDestroy(charset);
        if (!added) {
            FcPatternDestroy(pattern);
            return nullptr;
        }
    }
    // An empty key, for want of a cache or of a pattern name, turns off both the lookup here and
    // the remembering in matchWithFontConfig.
    const std::string key = cache ? faceRequestKey(pattern, substitute) : std::string();
    EngineFace* found = nullptr;
    if (!key.empty())
        if (const CachedFace* cached = cache->find(key))
            found = open(cached->values, cached->askedPixels);
    if (!found)
        found = matchWithFontConfig(pattern, key);
    FcPatternDestroy(pattern);
    return found;
}

EngineFace* FaceLibrary::matchWithFontConfig(const FcPattern* request, const std::string& key)
{
    if (!loadFontConfig())
        return nullptr;
    FcPattern* pattern = FcPatternDuplicate(request);
    if (!pattern)
        return nullptr;
    // The order Xft follows: the configuration, then the display's defaults, then fontconfig's.
    FcPattern* matched = nullptr;
    double requestedSize = 12.0;
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        if (substitute)
            substitute(pattern);
        FcDefaultSubstitute(pattern);
        // Read from the request and not from the match, which for a bitmap face names the strike's
        // size. The 12 above stays only when no size can be read.
        FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &requestedSize);
        FcResult result = FcResultNoMatch;
        matched = FcFontMatch(nullptr, pattern, &result);
    }
    FcPatternDestroy(pattern);
    if (!matched)
        return nullptr;
    CachedFace answer{key, requestedSize, fontFileState(matched), patternValues(matched)};
    FcPatternDestroy(matched);
    EngineFace* face = open(answer.values, requestedSize);
    // Only an answer that opened is kept. A key that is not empty implies a cache, so the pointer
    // needs no test of its own.
    if (face && !key.empty())
        cache->remember(std::move(answer));
    return face;
}

EngineFace* FaceLibrary::open(const std::vector<PatternValue>& values, double requestedSize)
{
    FcPattern* matched = patternFromValues(values);
    if (!matched)
        return nullptr;
    for (const auto& face : faces)
        if (face->sameAs(matched, requestedSize)) {
            FcPatternDestroy(matched);
            return face.get();
        }
    auto opened = EngineFace::open(library, matched, requestedSize);
    if (!opened)
        return nullptr;
    // The vector may move its elements as it grows, but the faces stay where they are, so pointers
    // handed out earlier remain good.
    faces.push_back(std::move(opened));
    return faces.back().get();
}

EngineFont::EngineFont(FaceLibrary& faces, FcPattern* asked, EngineFace& first, FontScale scale)
    : library(faces), request(asked), primary(first), fontScale(scale)
{
}

EngineFont::~EngineFont()
{
    FcPatternDestroy(request);
}

EngineFace& EngineFont::faceFor(char32_t c, EngineFace* previous, bool staysWithPrevious)
{
    if (previous && staysWithPrevious && previous->hasCharacter(c))
        return *previous;
    if (primary.hasCharacter(c))
        return primary;
    for (EngineFace* face : fallbacks)
        if (face->hasCharacter(c))
            return *face;
    if (EngineFace* found = fallbackFor(c))
        return *found;
    return primary;
}

EngineFace* EngineFont::fallbackFor(char32_t c)
{
    if (fallbacks.size() >= maximumFallbacks || missing.size() >= maximumMissing
        || std::ranges::find(missing, c) != missing.end())
        return nullptr;
    EngineFace* found = library.match(request, c);
    // Fontconfig answers with the nearest face even when that lacks the character, so the face is
    // asked itself before it becomes a fallback.
    if (found && found != &primary && found->hasCharacter(c)
        && std::ranges::find(fallbacks, found) == fallbacks.end()) {
        fallbacks.push_back(found);
        return found;
    }
    missing.push_back(c);
    return nullptr;
}

}  // namespace platform::text
