// The engine's FreeType library, with a memory budget of its own. FreeType
// believes what a font file says it holds: a Type 1 font's segment header,
// for one, makes it ask for as many bytes as the header names (1.6 GB from a
// 24-byte file) before it reads them. With a budget that request fails, and
// with it only that face; the popup goes on with its other faces.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <memory>

namespace platform::text {

class FreeTypeLibrary {
public:
    // More than any face a popup draws from needs (a large CJK collection
    // takes a few MiB), far less than a hostile file can ask for.
    static constexpr std::size_t defaultBudget = std::size_t{64} << 20;

    // FreeType with its default modules, allocating at most budget bytes in
    // all; null when it cannot be started.
    static std::unique_ptr<FreeTypeLibrary> create(std::size_t budget = defaultBudget);
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library library() const { return handle; }
    // The bytes FreeType holds now, and the most it has held at once.
    std::size_t bytesInUse() const { return used; }
    std::size_t peakBytes() const { return peak; }

private:
    explicit FreeTypeLibrary(std::size_t budget);
    static void* allocate(FT_Memory memory, long size);
    static void release(FT_Memory memory, void* block);
    static void* reallocate(FT_Memory memory, long currentSize, long newSize, void* block);

    FT_MemoryRec_ memory{};
    FT_Library handle = nullptr;
    std::size_t budget;
    std::size_t used = 0;
    std::size_t peak = 0;
};

}  // namespace platform::text
