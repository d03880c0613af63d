// What a path is now, as far as a cache that depends on it cares: absent, or
// a file, a folder or something else with its identity (device, inode),
// size and time of last change.
#pragma once

#include <cstdint>
#include <string>

namespace platform::text {

struct FileState {
    enum class Kind : std::uint8_t { absent, file, folder, other };

    std::string path;
    Kind kind = Kind::absent;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedSeconds = 0;  // the last modification (mtime)
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileState&) const = default;
};

// Follows symbolic links, as fontconfig does when it reads a path. Anything
// stat cannot tell (no such path, no permission) is absent.
FileState currentState(const std::string& path);

}  // namespace platform::text
