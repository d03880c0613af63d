// A font file opened for FreeType through reads of its own rather than a
// mapping of the whole file. A popup draws a few dozen glyphs from faces
// of many hundred kilobytes; read in small pieces, only the tables and
// glyphs it uses take memory, where a mapping brings in every page the
// kernel reads around the ones touched.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::text {

// FT_Open_Face on the file at path: FreeType's error when it cannot be
// opened or read as a face. The file is closed with the face (FT_Done_Face).
FT_Error openFontFile(FT_Library library, const char* path, FT_Long index, FT_Face* face);

}  // namespace platform::text
