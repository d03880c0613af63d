// The face cache's file: what face requests resolved to, with everything the
// answers depend on. Lines of words separated by one blank; texts are
// escaped so that they hold no blank, line feed or control byte:
//
//   merivox2 faces 2             (another version: rebuilt from fontconfig)
//   context NAME TEXT|!          (a setting the answers depend on; ! unset)
//   depends STATE                (a path whose state the answers depend on)
//   face KEY ASKED_PIXELS        (then the face's file and its values)
//   file STATE
//   value OBJECT b|i|d|s|m VALUE...
//   end of faces
//
// STATE is PATH absent, or PATH file|folder|other DEVICE INODE SIZE SECONDS
// NANOSECONDS; a TEXT is = followed by its bytes, each blank, %, control
// byte and byte above 0x7e written %XX. Reading is strict: anything else
// anywhere makes the whole file unreadable.
#pragma once

#include "platform/fonts/face_cache/file_state.h"
#include "platform/fonts/face_values.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::text {

struct CachedFace {
    std::string key;          // the request as fontconfig would have matched it
    double askedPixels = 0;   // the pixel size the request asked for
    FileState file;           // the face's font file when it was matched
    std::vector<PatternValue> values;
    bool operator==(const CachedFace&) const = default;
};

struct FaceCacheContents {
    std::vector<std::pair<std::string, std::optional<std::string>>> context;
    std::vector<FileState> dependencies;
    std::vector<CachedFace> faces;
    bool operator==(const FaceCacheContents&) const = default;
};

// Bounds a file that is read on every start.
inline constexpr std::size_t maximumCachedFaces = 64;
inline constexpr std::size_t maximumDependencies = 4096;
inline constexpr std::size_t maximumFaceValues = 128;
inline constexpr std::size_t maximumCacheBytes = 1 << 20;

std::string formatFaceCache(const FaceCacheContents& contents);
std::optional<FaceCacheContents> parseFaceCache(std::string_view text);

}  // namespace platform::text
