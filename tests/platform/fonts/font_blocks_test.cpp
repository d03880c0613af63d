// Font files read through blocks: every read gives the file's own bytes,
// wherever it falls against the blocks and however many blocks it takes,
// and reads short at the file's end, also when the file shrinks.
#include "platform/fonts/font_blocks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using platform::text::FontBlocks;

constexpr unsigned long block = FontBlocks::blockSize;

class FontBlocksTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = testing::TempDir() + "font_blocks_test." + std::to_string(getpid());
        // Bytes that differ from their neighbours and from the same place in other blocks.
        for (unsigned long i = 0; i < size; ++i)
            bytes.push_back(static_cast<unsigned char>((i * 7 + i / 251) % 256));
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(out);
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        ::close(fd);
        ::unlink(path.c_str());
    }
    // What the blocks give for a read, against the file's own bytes there.
    void expectRead(FontBlocks& blocks, unsigned long offset, unsigned long count, const char* what)
    {
        std::vector<unsigned char> got(count, 0xEE);
        const unsigned long read = blocks.read(fd, offset, got.data(), count);
        const unsigned long expected = offset >= bytes.size() ? 0 : std::min<unsigned long>(count, bytes.size() - offset);
        ASSERT_EQ(read, expected) << what;
        for (unsigned long i = 0; i < read; ++i)
            ASSERT_EQ(got[i], bytes[offset + i]) << what << ", byte " << i;
    }

    static constexpr unsigned long size = 20 * block + 123;  // the last block is partly filled
    std::string path;
    std::vector<unsigned char> bytes;
    int fd = -1;
};

TEST_F(FontBlocksTest, GivesTheFilesBytesWhereverAReadFalls)
{
    struct Case {
        const char* what;
        unsigned long offset;
        unsigned long count;
    };
    const Case cases[] = {
        {"two bytes at the start", 0, 2},
        {"two bytes inside a block", 3 * block + 100, 2},
        {"the last byte of a block", 2 * block - 1, 1},
        {"across two blocks", 5 * block - 3, 8},
        {"a whole block, aligned", 7 * block, block},
        {"more than a block, across three", 9 * block - 10, block + 20},
        {"up to the file's end", size - 50, 50},
        {"over the file's end", size - 10, 100},
        {"inside the partly filled last block, past its bytes", size + 5, 2},
        {"past the file's end", size + 10 * block, 16},
        {"nothing", 100, 0},
    };
    FontBlocks blocks;
    for (const Case& c : cases)
        expectRead(blocks, c.offset, c.count, c.what);
    // The same again, now partly from blocks already read.
    for (const Case& c : cases)
        expectRead(blocks, c.offset, c.count, c.what);
}

// More blocks than are kept, in an order that makes each one leave and
// come back: a block given to another part of the file must not keep
// answering for its old one.
TEST_F(FontBlocksTest, BlocksThatMakeRoomAnswerForTheirNewPlace)
{
    FontBlocks blocks;
    for (int round = 0; round < 3; ++round) {
        for (unsigned long b = 0; b < 2 * FontBlocks::blockCount + 1; ++b)
            expectRead(blocks, b * block + (b * 37) % (block - 4), 4, "one block after another");
        for (unsigned long b = 0; b < 20; b += 3)
            expectRead(blocks, b * block + block - 2, 4, "across two blocks, skipping");
    }
}

// A file cut short under an open face: what lies past its new end reads
// short (a glyph there fails) rather than as bytes the file no longer has.
TEST_F(FontBlocksTest, AFileCutShortReadsShortPastItsNewEnd)
{
    FontBlocks blocks;
    expectRead(blocks, 0, 16, "before the cut");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(block / 2)), 0);
    std::vector<unsigned char> got(16);
    EXPECT_EQ(blocks.read(fd, 12 * block, got.data(), got.size()), 0u);
    EXPECT_EQ(blocks.read(fd, 3 * block, got.data(), 2 * block), 0u);
}

}  // namespace
