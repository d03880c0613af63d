/*
 * Opens first and checks the open descriptor afterwards, so that the file checked is the one
 * returned, even if the path changes in between.
 */
#include "platform/files/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform::files {

int openRegularFile(int folder, const char* path, int extraFlags, struct stat* state)
{
    const int fd = ::openat(folder, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (fd < 0)
        return -1;
    struct stat own {};
    struct stat& info = state ? *state : own;
    int error = 0;
    int flags = -1;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if ((flags = ::fcntl(fd, F_GETFL)) < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0)
        return fd;
    ::close(fd);
    // close may set errno itself, so the first failure's code is put back after it.
    errno = error;
    return -1;
}

}  // namespace platform::files
