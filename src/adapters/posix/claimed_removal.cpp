#include "adapters/posix/claimed_removal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "adapters/posix/native_path.h"

namespace cd::posix {

namespace {

// Renames without ever replacing an entry: 0 or errno (EEXIST when to is taken).
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // File systems without RENAME_NOREPLACE (NFS): a hard link fails as well if to exists.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
        return errno;
    }
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

// Moves the entry at native to a fresh private name beside it; "" when that failed.
std::string claim(const std::string& native) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(native);
    const std::string leaf = native.substr(folder.size());
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Hidden, and ending in neither a picture nor a drop-file name.
        const std::string claimed = folder + "." + leaf + ".claimed-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(counter++);
        int error = 0;
        if (::renameat2(AT_FDCWD, native.c_str(), AT_FDCWD, claimed.c_str(), RENAME_NOREPLACE) ==
            0) {
            return claimed;
        }
        error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // The private name is ours alone, so a plain rename cannot replace anyone's file;
            // a link-and-unlink could delete a newer file put at native in between.
            struct stat taken {};
            if (::lstat(claimed.c_str(), &taken) == 0) {
                continue;
            }
            return ::rename(native.c_str(), claimed.c_str()) == 0 ? claimed : std::string();
        }
        if (error != EEXIST) {
            return {};
        }
    }
    return {};
}

bool isTheFile(const std::string& claimed, dev_t device, ino_t inode) {
    struct stat st {};
    return ::stat(claimed.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

bool removeClaimed(const std::string& native, dev_t device, ino_t inode,
                   const std::function<bool()>& stillSafe) {
    const std::string claimed = claim(native);
    if (claimed.empty()) {
        return false;
    }
    if (isTheFile(claimed, device, inode) && stillSafe()) {
        return ::unlink(claimed.c_str()) == 0;
    }
    if (renameNoReplace(claimed, native) == EEXIST) {
        ::unlink(claimed.c_str());
    }
    return false;
}

}  // namespace cd::posix
