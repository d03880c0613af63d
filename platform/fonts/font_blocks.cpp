#include "platform/fonts/font_blocks.h"
#include "platform/files/read_at.h"

#include <algorithm>
#include <cstring>

namespace platform::text {

// The block that starts at start, read now unless it is kept; the least
// recently used one makes room. A block the file could not fill is kept
// with what it had, so that a file cut short reads short, not stale.
const FontBlocks::Block* FontBlocks::blockAt(int fd, unsigned long start)
{
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
        if (block.length != 0 && block.start == start) {
            block.lastUse = ++uses_;
            return &block;
        }
        if (block.length == 0 || (oldest->length != 0 && block.lastUse < oldest->lastUse))
            oldest = &block;
    }
    oldest->start = start;
    oldest->length = files::readAt(fd, start, oldest->bytes, blockSize);
    oldest->lastUse = ++uses_;
    return oldest->length != 0 ? oldest : nullptr;
}

unsigned long FontBlocks::read(int fd, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count >= blockSize)
        return files::readAt(fd, offset, buffer, count);
    unsigned long done = 0;
    while (done < count) {
        const unsigned long at = offset + done;
        const Block* block = blockAt(fd, at - at % blockSize);
        const unsigned long within = at - (block ? block->start : 0);
        if (!block || within >= block->length)
            break;
        const unsigned long piece = std::min(count - done, block->length - within);
        std::memcpy(buffer + done, block->bytes + within, piece);
        done += piece;
    }
    return done;
}

}  // namespace platform::text
