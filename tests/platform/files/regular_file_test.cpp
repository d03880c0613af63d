// Only a regular file is opened, and nothing at the path (a FIFO without a
// writer, a device) can make the open wait.
#include "platform/files/regular_file.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::files::openRegularFile;

// Sets up a folder with a plain file of twelve bytes, a FIFO, a symbolic link to the plain file
// and a subfolder, and opens them by path. One test opens the plain file directly and through the
// link and checks size, flags and contents; the other passes each failing open through
// returnsDespiteFifo, which has to report that the call came back.
class RegularFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.made());
        std::ofstream(folder + "/plain") << "twelve bytes";
        ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(symlink("plain", (folder + "/link").c_str()), 0);
        ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0700), 0);
    }
    testsupport::ScratchFolder scratch{"regular-file"};
    // Bound to the string that scratch hands out, so scratch has to stay declared above it:
    // members are initialised in declaration order.
    const std::string& folder = scratch.path();
};

TEST_F(RegularFile, IsOpenedBlockingAndCloseOnExecWithItsState)
{
    struct stat state {};
    const int fd = openRegularFile(AT_FDCWD, (folder + "/plain").c_str(), 0, &state);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(state.st_size, 12);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char bytes[16];
    EXPECT_EQ(read(fd, bytes, sizeof bytes), 12);
    close(fd);
    // Through a link unless told otherwise, and relative to a folder.
    const int base = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(base, 0);
    const int linked = openRegularFile(base, "link");
    EXPECT_GE(linked, 0);
    close(linked);
    EXPECT_EQ(openRegularFile(base, "link", O_NOFOLLOW), -1);
    EXPECT_EQ(errno, ELOOP);
    close(base);
}

TEST_F(RegularFile, AnythingElseFailsAtOnce)
{
    const struct {
        const char* what;
        std::string path;
        int error;
    } cases[] = {
        {"a FIFO nobody writes to", folder + "/fifo", EINVAL},
        {"a folder", folder + "/folder", EINVAL},
        {"a device", "/dev/null", EINVAL},
        {"nothing", folder + "/missing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a valid descriptor number, so a -1 afterwards can only come from the call.
        int fd = 0;
        int error = 0;
        EXPECT_TRUE(testsupport::returnsDespiteFifo(folder + "/fifo", [&] {
            fd = openRegularFile(AT_FDCWD, c.path.c_str());
            // Copied right after the call, before the guard or an expectation can change errno.
            error = errno;
        }));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
