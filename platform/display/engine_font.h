// Faces as fontconfig matches them, shared by every font of one engine, and
// a font: its primary face with the fallback faces found for characters the
// primary face lacks.
#pragma once

#include "platform/display/engine_face.h"
#include "platform/display/face_values.h"
#include "platform/display/text_engine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::text {

class FaceLibrary {
public:
    // Null when FreeType cannot be started. With a cache, requests found in
    // it are answered without fontconfig, and fontconfig's answers go into it.
    static std::unique_ptr<FaceLibrary> create(std::function<void(FcPattern*)> substitute, FaceCache* cache);
    ~FaceLibrary();
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;

    // The face nearest to request (left unchanged), with the character c
    // when c is not 0. Null when fontconfig finds none or it cannot be opened.
    EngineFace* match(const FcPattern* request, char32_t c = 0);

private:
    FaceLibrary(FT_Library library, std::function<void(FcPattern*)> substitute, FaceCache* cache);
    // What fontconfig matches for the pattern (loaded now if it is not yet).
    EngineFace* matchWithFontConfig(const FcPattern* pattern, const std::string& key);
    // The face the values describe, opened once for all that describe it.
    EngineFace* open(const std::vector<PatternValue>& values, double requestedSize);

    FT_Library library = nullptr;
    std::function<void(FcPattern*)> substitute;
    FaceCache* cache = nullptr;
    std::vector<std::unique_ptr<EngineFace>> faces;
};

class EngineFont final : public Font {
public:
    // Takes request.
    EngineFont(FaceLibrary& library, FcPattern* request, EngineFace& primary, FontScale scale);
    ~EngineFont() override;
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
    FcPattern* request = nullptr;  // what was asked for, to match fallbacks against
    EngineFace& primary;
    FontScale fontScale;
    std::vector<EngineFace*> fallbacks;
    std::vector<char32_t> missing;  // characters no face has: not searched again
};

}  // namespace platform::text
