// The pieces of a font file FreeType asks for, read in aligned blocks and
// kept in a few of them. FreeType reads a face's tables field by field (a
// glyph's advance is two bytes of 'hmtx', its outline a few hundred of
// 'glyf'): one pread for each would be hundreds of system calls per popup,
// where the few blocks they fall in take a handful.
#pragma once

#include <cstddef>

namespace platform::text {

class FontBlocks {
public:
    static constexpr unsigned long blockSize = 4096;
    static constexpr std::size_t blockCount = 8;

    // Reads count bytes at offset of the file open as fd into buffer: the
    // bytes read, fewer at the file's end or when the file cannot be read.
    // A read of a block or more goes to the file in one pread.
    unsigned long read(int fd, unsigned long offset, unsigned char* buffer, unsigned long count);

private:
    struct Block {
        unsigned long start = 0;
        unsigned long length = 0;  // bytes the file had there; 0: unused
        unsigned long lastUse = 0;
        unsigned char bytes[blockSize];
    };

    const Block* blockAt(int fd, unsigned long start);

    Block blocks_[blockCount];
    unsigned long uses_ = 0;
};

}  // namespace platform::text
