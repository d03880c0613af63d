/*
 * Binds FreeType at run time, looking up each function by name and filling one table of pointers.
 * The table is handed out only when every lookup succeeded, so a caller tests one pointer for null
 * rather than each entry.
 */
#include "platform/fonts/freetype_calls.h"

#include <dlfcn.h>

#include <cstdio>

namespace platform::text {
namespace {

// The library's name as its ABI version (the 6 of libfreetype6) gives it.
constexpr const char* freeTypeLibrary = "libfreetype.so.6";

// Function is deduced from the table's field, which is declared from FreeType's own prototype, so
// the cast yields the right signature as long as name and field belong together.
template <typename Function>
bool take(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const FreeTypeCalls* loadFreeType()
{
    // Never closed: faces live to the end of the process. Its own calls
    // (into libpng, zlib) bind when first made, as they would linked in.
    void* library = dlopen(freeTypeLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, and printing that with %s would be undefined, so the library's
        // name stands in.
        const char* reason = dlerror();
        std::fprintf(stderr, "merivox2: %s\n", reason ? reason : freeTypeLibrary);
        return nullptr;
    }
    // Static, because its address is returned and used after this function ends.
    static FreeTypeCalls calls{};
    // The chain stops at the first missing name and leaves the later entries null.
    const bool complete = take(library, "FT_New_Library", calls.newLibrary)
                          && take(library, "FT_Add_Default_Modules", calls.addDefaultModules)
                          && take(library, "FT_Set_Default_Properties", calls.setDefaultProperties)
                          && take(library, "FT_Done_Library", calls.doneLibrary)
                          && take(library, "FT_Open_Face", calls.openFace)
                          && take(library, "FT_Done_Face", calls.doneFace)
                          && take(library, "FT_Set_Char_Size", calls.setCharSize)
                          && take(library, "FT_Select_Size", calls.selectSize)
                          && take(library, "FT_Set_Transform", calls.setTransform)
                          && take(library, "FT_Get_Char_Index", calls.charIndex)
                          && take(library, "FT_Load_Glyph", calls.loadGlyph)
                          && take(library, "FT_GlyphSlot_Embolden", calls.embolden)
                          && take(library, "FT_Get_Advance", calls.advance)
                          && take(library, "FT_Outline_Get_CBox", calls.outlineBox)
                          && take(library, "FT_Render_Glyph", calls.renderGlyph);
    if (!complete) {
        std::fprintf(stderr, "merivox2: %s lacks functions the fonts need\n", freeTypeLibrary);
        return nullptr;
    }
    return &calls;
}

}  // namespace

const FreeTypeCalls* freeType()
{
    // Initialised once even if several threads arrive together: the others wait for the first. A
    // null result is kept as well, so a failed load is not tried again.
    static const FreeTypeCalls* const calls = loadFreeType();
    return calls;
}

}  // namespace platform::text
