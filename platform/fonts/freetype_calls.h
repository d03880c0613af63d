// FreeType's functions as the engine calls them: taken from the library
// when the fonts are first made ready (on the preload thread, beside the
// display's connection) rather than when a display module loads. FreeType
// brings libpng, zlib and brotli with it: half a millisecond of loading,
// which then passes on another processor while the server answers.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

namespace platform::text {

struct FreeTypeCalls {
    decltype(&FT_New_Library) newLibrary;
    decltype(&FT_Add_Default_Modules) addDefaultModules;
    decltype(&FT_Set_Default_Properties) setDefaultProperties;
    decltype(&FT_Done_Library) doneLibrary;
    decltype(&FT_Open_Face) openFace;
    decltype(&FT_Done_Face) doneFace;
    decltype(&FT_Set_Char_Size) setCharSize;
    decltype(&FT_Select_Size) selectSize;
    decltype(&FT_Set_Transform) setTransform;
    decltype(&FT_Get_Char_Index) charIndex;
    decltype(&FT_Load_Glyph) loadGlyph;
    decltype(&FT_GlyphSlot_Embolden) embolden;
    decltype(&FT_Get_Advance) advance;
    decltype(&FT_Outline_Get_CBox) outlineBox;
    decltype(&FT_Render_Glyph) renderGlyph;
};

// The calls, from the system's FreeType (loaded once, by the first to ask);
// null when it cannot be loaded, which is said once on stderr.
const FreeTypeCalls* freeType();

}  // namespace platform::text
