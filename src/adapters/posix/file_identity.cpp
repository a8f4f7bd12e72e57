#include "adapters/posix/file_identity.h"

#include <linux/fs.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace cd::posix {

namespace {

// One step of a 64-bit mix (splitmix64's finaliser): equal inputs give equal versions,
// and different ones differ but for chance.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
    std::uint64_t x = seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

FileIdentity identityOf(int fd, const struct stat& status) {
    // The request is declared with a long: a file system may write all of it.
    long generation = 0;
    static_assert(sizeof generation == _IOC_SIZE(FS_IOC_GETVERSION));
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) != 0) {
        generation = 0;  // tmpfs and others: their inode numbers are not reused at once
    }
    std::uint64_t version = mix(0, static_cast<std::uint32_t>(generation));
    version = mix(version, static_cast<std::uint64_t>(status.st_mtim.tv_sec));
    version = mix(version, static_cast<std::uint64_t>(status.st_mtim.tv_nsec));
    version = mix(version, static_cast<std::uint64_t>(status.st_size));
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            version};
}

}  // namespace cd::posix
