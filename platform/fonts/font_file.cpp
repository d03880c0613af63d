#include "platform/fonts/font_file.h"
#include "platform/fonts/font_blocks.h"
#include "platform/files/regular_file.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::text {
namespace {

struct FileStream {
    FT_StreamRec stream{};
    int fd = -1;
    bool* closedWhileOpening = nullptr;
    FontBlocks blocks;
};

FileStream& fileOf(FT_Stream stream) { return *static_cast<FileStream*>(stream->descriptor.pointer); }

// FreeType reads count bytes at offset; a count of 0 only asks whether
// offset can be reached (0: yes).
unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    FileStream& file = fileOf(stream);
    return file.blocks.read(file.fd, offset, buffer, count);
}

void closeFile(FT_Stream stream)
{
    FileStream* file = &fileOf(stream);
    ::close(file->fd);
    if (file->closedWhileOpening)
        *file->closedWhileOpening = true;
    delete file;
}

}  // namespace

FT_Error openFontFile(FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    *face = nullptr;
    struct stat state {};
    const int fd = files::openRegularFile(AT_FDCWD, path, 0, &state);
    if (fd < 0)
        return FT_Err_Cannot_Open_Resource;
    if (state.st_size <= 0) {
        ::close(fd);
        return FT_Err_Cannot_Open_Resource;
    }
    auto* file = new (std::nothrow) FileStream;
    if (!file) {
        ::close(fd);
        return FT_Err_Out_Of_Memory;
    }
    file->fd = fd;
    file->stream.size = static_cast<unsigned long>(state.st_size);
    file->stream.descriptor.pointer = file;
    file->stream.read = readAt;
    file->stream.close = closeFile;

    // FreeType closes a stream it was handed when the face is done with, and
    // when opening fails after it took the stream; not when it fails before.
    bool closed = false;
    file->closedWhileOpening = &closed;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &file->stream;
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    if (error) {
        if (!closed)
            closeFile(&file->stream);
        *face = nullptr;
        return error;
    }
    file->closedWhileOpening = nullptr;
    return 0;
}

}  // namespace platform::text
