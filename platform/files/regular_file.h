// A plain file opened for reading at a path that someone else may have
// changed. open() waits on a FIFO until a writer comes (and on some devices
// for ever), so the file is opened without waiting, then checked, and only
// a regular file is kept.
#pragma once

#include <sys/stat.h>

namespace platform::files {

// A descriptor (close-on-exec, blocking again) of the regular file at path,
// relative to folder (AT_FDCWD: the working folder) and with the extra
// open flags given (O_NOFOLLOW, say); its state in *state when that is not
// null. -1 with errno set when it cannot be opened or is not a regular file
// (EINVAL: something else stands at path).
int openRegularFile(int folder, const char* path, int extraFlags = 0, struct stat* state = nullptr);

}  // namespace platform::files
