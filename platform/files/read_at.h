// Reading a part of a file at an offset, whatever pread gives each call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::files {

// Reads count bytes from offset into buffer, calling pread until they are
// read, the file ends or a read fails (an interrupted one is tried again):
// the bytes read.
std::size_t readAt(int fd, std::uint64_t offset, void* buffer, std::size_t count);

}  // namespace platform::files
