// Reading a part of a file: what lies at the offset, short at the end,
// nothing past it or from a descriptor that cannot be read.
#include "platform/files/read_at.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::files::readAt;

TEST(ReadAt, ReadsWhatLiesAtTheOffsetAndStopsAtTheEnd)
{
    char name[] = "/tmp/read-at-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    unlink(name);
    const std::string text = "0123456789abcdef";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const struct {
        std::uint64_t offset;
        std::size_t count;
        std::string read;
    } cases[] = {
        {0, 4, "0123"}, {10, 6, "abcdef"}, {12, 10, "cdef"}, {16, 4, ""}, {1000, 4, ""}, {3, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[32] = {};
        const std::size_t got = readAt(fd, c.offset, buffer, c.count);
        EXPECT_EQ(std::string(buffer, got), c.read) << c.offset << "+" << c.count;
    }
    close(fd);
    char buffer[4];
    EXPECT_EQ(readAt(fd, 0, buffer, sizeof buffer), 0u) << "a closed descriptor";
}

}  // namespace
