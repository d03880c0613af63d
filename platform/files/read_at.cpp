/*
 * Gathers a stretch of a file from as many pread calls as it takes, leaving the descriptor's own
 * position where it was.
 */
#include "platform/files/read_at.h"

#include <cerrno>

#include <unistd.h>

namespace platform::files {

std::size_t readAt(int fd, std::uint64_t offset, void* buffer, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A failure after some bytes looks like an early end: only the count comes back.
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace platform::files
