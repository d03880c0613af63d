// Faces as fontconfig matches them, shared by every font of one engine, and
// a font: its primary face with the fallback faces found for characters the
// primary face lacks.
#pragma once

#include "platform/fonts/engine_face.h"
#include "platform/fonts/face_request.h"
#include "platform/fonts/face_values.h"
#include "platform/fonts/font.h"
#include "platform/fonts/freetype_library.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::text {

class FaceCache;

class FaceLibrary {
public:
    // Null when FreeType cannot be started. With a cache, requests found in
    // it are answered without fontconfig, and fontconfig's answers go into it.
    static std::unique_ptr<FaceLibrary> create(RenderingDefaults defaults, FaceCache* cache);
    ~FaceLibrary();
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;

    // The face nearest to the request (with its character, when it names
    // one). Null when fontconfig finds none, cannot be loaded, or the face
    // cannot be opened.
    EngineFace* match(const FaceRequest& request);

private:
    FaceLibrary(std::unique_ptr<FreeTypeLibrary> library, RenderingDefaults defaults, FaceCache* cache);
    // What fontconfig matches for the request (loaded now if it is not yet).
    EngineFace* matchWithFontConfig(const FaceRequest& request, const std::string& key);
    // The face the values describe, opened once for all that describe it.
    EngineFace* open(const std::vector<PatternValue>& values, double requestedSize);

    std::unique_ptr<FreeTypeLibrary> freetype;
    RenderingDefaults defaults;
    FaceCache* cache = nullptr;
    std::vector<std::unique_ptr<EngineFace>> faces;
};

class EngineFont final : public Font {
public:
    EngineFont(FaceLibrary& library, FaceRequest request, EngineFace& primary, FontScale scale);
    EngineFont(const EngineFont&) = delete;
    EngineFont& operator=(const EngineFont&) = delete;

    int ascent() const override { return primary.ascent(); }
    int descent() const override { return primary.descent(); }
    const FontFace& primaryFace() const override { return primary; }
    FontScale scale() const override { return fontScale; }

    EngineFace& primaryEngineFace() { return primary; }

    // The face to draw c with. previous is the face of the character before
    // it; it is kept where it has c and c stays with it (a mark, a joiner, a
    // neutral character), so that clusters and runs of one script stay whole.
    // A character no face has gets the primary face (its missing-glyph box).
    EngineFace& faceFor(char32_t c, EngineFace* previous, bool staysWithPrevious);

private:
    EngineFace* fallbackFor(char32_t c);

    FaceLibrary& library;
    FaceRequest request;  // what was asked for, to match fallbacks against
    EngineFace& primary;
    FontScale fontScale;
    std::vector<EngineFace*> fallbacks;
    std::vector<char32_t> missing;  // characters no face has: not searched again
};

}  // namespace platform::text
