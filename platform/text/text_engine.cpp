// The engine: fonts opened once per request and scale, texts laid out.
#include "platform/text/text_engine.h"
#include "platform/fonts/engine_font.h"
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/font_pattern.h"
#include "platform/text/text_layout.h"

#include <climits>

namespace platform::text {
namespace {

bool sameRequest(const FontRequest& a, const FontRequest& b)
{
    return a.points == b.points && a.face == b.face && a.bold == b.bold && a.italic == b.italic;
}

class Engine final : public TextEngine {
public:
    explicit Engine(std::unique_ptr<FaceLibrary> faces) : library(std::move(faces)) {}

    // A linear search over what was opened before; an entry with a null font returns null at once
    // without matching again. The returned pointer belongs to the engine and stays valid as long
    // as it, since entries are never removed and the fonts live on the heap, unmoved when the
    // vector grows.
    Font* openFont(const FontRequest& request, const FontScale& scale) override
    {
        for (const auto& opened : fonts)
            if (sameRequest(opened.request, request) && opened.scale == scale)
                return opened.font.get();
        // Each request is matched once, a failure too.
        std::unique_ptr<EngineFont> font;
        FaceRequest asked = faceRequest(request, scale);
        if (EngineFace* face = library->match(asked))
            font = std::make_unique<EngineFont>(*library, std::move(asked), *face, scale);
        fonts.push_back(OpenedFont{request, scale, std::move(font)});
        return fonts.back().font.get();
    }

    // The cast relies on the font having come from openFont, which hands out nothing but
    // EngineFont.
    TextLayout layout(Font& font, std::u32string_view text, const LayoutOptions& options) override
    {
        return layoutText(static_cast<EngineFont&>(font), text, options);
    }

    int measure(Font& font, std::u32string_view text) override
    {
        // The default options neither break nor elide lines, so the result is the natural width of
        // the widest one.
        LayoutOptions options;
        options.width = INT_MAX / 2;
        return layoutText(static_cast<EngineFont&>(font), text, options).width;
    }

private:
    struct OpenedFont {
        FontRequest request;
        FontScale scale;
        std::unique_ptr<EngineFont> font;
    };

    std::unique_ptr<FaceLibrary> library;
    std::vector<OpenedFont> fonts;  // before the library's faces go
};

}  // namespace

std::unique_ptr<TextEngine> TextEngine::create(Options options)
{
    // Tests whether the option is set, not the pointer inside it: a null that was set explicitly
    // is passed on as null instead of being replaced by the user's cache.
    FaceCache* cache = options.faceCache ? *options.faceCache : &userFaceCache();
    auto library = FaceLibrary::create(std::move(options.renderingDefaults), cache);
    if (!library)
        return nullptr;
    return std::make_unique<Engine>(std::move(library));
}

std::unique_ptr<TextEngine> TextEngine::create()
{
    return create(Options{});
}

}  // namespace platform::text
