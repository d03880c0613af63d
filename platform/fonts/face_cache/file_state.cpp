/*
 * Takes a snapshot of a path with a single stat call, made to be compared as a whole with an
 * earlier one.
 */
#include "platform/fonts/face_cache/file_state.h"

#include <sys/stat.h>

namespace platform::text {

FileState currentState(const std::string& path)
{
    FileState state;
    state.path = path;
    struct stat info {};
    // Identity, size and time stay zero here, so two absent states of the same path compare equal.
    if (stat(path.c_str(), &info) != 0)
        return state;
    state.kind = S_ISREG(info.st_mode)   ? FileState::Kind::file
                 : S_ISDIR(info.st_mode) ? FileState::Kind::folder
                                         : FileState::Kind::other;
    state.device = static_cast<std::uint64_t>(info.st_dev);
    state.inode = static_cast<std::uint64_t>(info.st_ino);
    state.size = static_cast<std::uint64_t>(info.st_size);
    state.changedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    state.changedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return state;
}

}  // namespace platform::text
