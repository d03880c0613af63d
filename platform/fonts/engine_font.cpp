/*
 * Turns font requests into opened faces and picks a face for each character of a text.
 * FaceLibrary::match asks the face cache, when there is one, and then fontconfig's matcher; either
 * way the answer is a set of values, and requests whose values agree share one face. EngineFont
 * holds plain references and pointers to the library and its faces, so the library must outlive
 * its fonts. A character the primary face lacks is looked for in the fallbacks already found, then
 * by a new match.
 */
#include "platform/fonts/engine_font.h"
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/matching/font_matcher.h"
#include "platform/fonts/matching/fontconfig_preload.h"

#include <algorithm>
#include <iterator>

namespace platform::text {
namespace {

// Bounds the work a message of exotic characters can cause.
constexpr std::size_t maximumFallbacks = 8;
constexpr std::size_t maximumMissing = 64;

}  // namespace

std::unique_ptr<FaceLibrary> FaceLibrary::create(RenderingDefaults defaults, FaceCache* cache)
{
    auto freetype = FreeTypeLibrary::create();
    if (!freetype)
        return nullptr;
    return std::unique_ptr<FaceLibrary>(new FaceLibrary(std::move(freetype), std::move(defaults), cache));
}

FaceLibrary::FaceLibrary(std::unique_ptr<FreeTypeLibrary> opened, RenderingDefaults given, FaceCache* faceCache)
    : freetype(std::move(opened)), defaults(std::move(given)), cache(faceCache)
{
}

FaceLibrary::~FaceLibrary()
{
    faces.clear();  // before the library they were opened in
}

EngineFace* FaceLibrary::match(const FaceRequest& request)
{
    // An empty key stands for having no cache: it skips the lookup here and the remembering in
    // matchWithFontConfig.
    const std::string key = cache ? faceRequestKey(request, defaults) : std::string();
    EngineFace* found = nullptr;
    if (!key.empty())
        if (const CachedFace* cached = cache->find(key))
            found = open(cached->values, cached->askedPixels);
    // Also reached when a cached answer's face does not open; a new answer that does open then
    // replaces it under the same key.
    if (!found)
        found = matchWithFontConfig(request, key);
    return found;
}

namespace {

// Appends one value of the matcher's answer to the vector passed as context, with its own copies
// of the strings.
void keepValue(void* context, const MxFaceValue* given)
{
    PatternValue value;
    value.object = given->object;
    value.type = static_cast<PatternValue::Type>(given->type);
    value.integer = given->integer;
    std::copy(std::begin(given->reals), std::end(given->reals), std::begin(value.reals));
    if (given->text)
        value.text = given->text;
    static_cast<std::vector<PatternValue>*>(context)->push_back(std::move(value));
}

// The result borrows value's strings, so matchWithFontConfig keeps its vector of defaults
// unchanged until the match is done.
MxFaceValue queryValue(const PatternValue& value)
{
    MxFaceValue given{value.object.c_str(), static_cast<int>(value.type), value.integer, {}, value.text.c_str()};
    std::copy(std::begin(value.reals), std::end(value.reals), std::begin(given.reals));
    return given;
}

}  // namespace

EngineFace* FaceLibrary::matchWithFontConfig(const FaceRequest& request, const std::string& key)
{
    const MxFontMatcher* matcher = fontMatcher();
    if (!matcher || !loadFontConfig())
        return nullptr;
    const std::vector<PatternValue> given = defaultValues(defaults);
    std::vector<MxFaceValue> queryDefaults;
    for (const PatternValue& value : given)
        queryDefaults.push_back(queryValue(value));
    const MxFaceQuery query{request.family.c_str(),
                            request.bold ? 1 : 0,
                            request.italic ? 1 : 0,
                            request.dpi,
                            request.scale,
                            request.size,
                            request.sizeInPixels ? 1 : 0,
                            static_cast<std::uint32_t>(request.character),
                            queryDefaults.data(),
                            static_cast<std::uint32_t>(queryDefaults.size())};
    CachedFace answer;
    answer.key = key;
    if (!matcher->match(&query, &answer.values, keepValue, &answer.askedPixels))
        return nullptr;
    // Taken before the face is opened: if the file is replaced meanwhile, its state no longer
    // equals the one kept, and the cache's find refuses the entry.
    answer.file = fontFileState(answer.values);
    EngineFace* face = open(answer.values, answer.askedPixels);
    // Only an answer whose face opened is kept. A key with text in it also means that cache is not
    // null.
    if (face && !key.empty())
        cache->remember(std::move(answer));
    return face;
}

EngineFace* FaceLibrary::open(const std::vector<PatternValue>& values, double requestedSize)
{
    for (const auto& face : faces)
        if (face->sameAs(values, requestedSize))
            return face.get();
    auto opened = EngineFace::open(freetype->library(), values, requestedSize);
    if (!opened)
        return nullptr;
    // The vector may move its pointers as it grows, but the faces stay put, so those handed out
    // hold until the library is destroyed.
    faces.push_back(std::move(opened));
    return faces.back().get();
}

EngineFont::EngineFont(FaceLibrary& faces, FaceRequest asked, EngineFace& first, FontScale scale)
    : library(faces), request(std::move(asked)), primary(first), fontScale(scale)
{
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
    // Neither list shrinks, so at 8 fallbacks or 64 missing characters this font stops searching
    // for good.
    if (fallbacks.size() >= maximumFallbacks || missing.size() >= maximumMissing
        || std::ranges::find(missing, c) != missing.end())
        return nullptr;
    FaceRequest withCharacter = request;
    withCharacter.character = c;
    EngineFace* found = library.match(withCharacter);
    // The nearest match may still lack the character, so the face itself is asked.
    if (found && found != &primary && found->hasCharacter(c)
        && std::ranges::find(fallbacks, found) == fallbacks.end()) {
        fallbacks.push_back(found);
        return found;
    }
    // A match that gave no face counts too, so this font does not repeat it for c.
    missing.push_back(c);
    return nullptr;
}

}  // namespace platform::text
