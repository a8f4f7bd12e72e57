#pragma once

#include <sys/stat.h>

#include "core/ports/file_system.h"

namespace cd::posix {

// Which file an open descriptor is: device and inode number, and as version a mix of the
// inode's generation (where the file system keeps one: ext4 gives a freed inode number to the
// next new file at once, with a new generation) with the modification time and size, so that a
// file rewritten in place after it was read is not taken for the one read either.
FileIdentity identityOf(int fd, const struct stat& status);

}  // namespace cd::posix
