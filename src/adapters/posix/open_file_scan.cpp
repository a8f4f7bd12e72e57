#include "adapters/posix/open_file_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adapters/posix/unique_fd.h"

namespace cd::posix {

namespace {

class DirStream {
  public:
    explicit DirStream(UniqueFd fd) {
        if (fd.valid()) {
            const int raw = fd.get();
            dir_ = ::fdopendir(raw);
            if (dir_ != nullptr) {
                static_cast<void>(fd.release());
            }
        }
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    ~DirStream() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }
    bool valid() const { return dir_ != nullptr; }
    int fd() const { return ::dirfd(dir_); }
    const dirent* next() { return ::readdir(dir_); }

  private:
    DIR* dir_ = nullptr;
};

bool isNumber(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

bool vanished(int error) {
    return error == ENOENT || error == ESRCH;
}

enum class Access { readOnly, writing, gone, unknown };

// The access mode of descriptor fdName of the process whose /proc directory is pidDir, from the
// "flags:" line (octal) of its fdinfo.
Access accessOf(int pidDir, const char* fdName) {
    const std::string name = std::string("fdinfo/") + fdName;
    UniqueFd info(::openat(pidDir, name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!info.valid()) {
        return vanished(errno) ? Access::gone : Access::unknown;
    }
    char buffer[512];
    const ssize_t got = ::read(info.get(), buffer, sizeof buffer - 1);
    if (got <= 0) {
        return got == 0 ? Access::gone : Access::unknown;
    }
    buffer[got] = '\0';
    const char* flags = std::strstr(buffer, "flags:");
    if (flags == nullptr) {
        return Access::unknown;
    }
    const unsigned long value = std::strtoul(flags + 6, nullptr, 8);
    return (value & O_ACCMODE) == O_RDONLY ? Access::readOnly : Access::writing;
}

}  // namespace

OpenScan scanOpeners(dev_t device, ino_t inode, OpenKind kind, int ownFd) {
    DirStream proc(UniqueFd(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (!proc.valid()) {
        return OpenScan::uninspectable;
    }
    const std::string self = std::to_string(::getpid());
    bool blind = false;
    while (const dirent* process = proc.next()) {
        if (!isNumber(process->d_name)) {
            continue;
        }
        UniqueFd pidDir(::openat(proc.fd(), process->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!pidDir.valid()) {
            blind = blind || !vanished(errno);
            continue;
        }
        DirStream fds(UniqueFd(::openat(pidDir.get(), "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
        if (!fds.valid()) {
            blind = blind || !vanished(errno);
            continue;
        }
        const bool ours = self == process->d_name;
        while (const dirent* entry = fds.next()) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            struct stat target {};
            if (::fstatat(fds.fd(), entry->d_name, &target, 0) != 0) {
                blind = blind || !vanished(errno);
                continue;
            }
            if (target.st_dev != device || target.st_ino != inode) {
                continue;
            }
            // Our own scan holds the fd directory open, never the file, so only ownFd is skipped.
            if (ours && std::atoi(entry->d_name) == ownFd) {
                continue;
            }
            if (kind == OpenKind::any) {
                return OpenScan::found;
            }
            switch (accessOf(pidDir.get(), entry->d_name)) {
                case Access::writing:
                    return OpenScan::found;
                case Access::unknown:
                    blind = true;
                    break;
                case Access::readOnly:
                case Access::gone:
                    break;
            }
        }
    }
    return blind ? OpenScan::uninspectable : OpenScan::none;
}

}  // namespace cd::posix
