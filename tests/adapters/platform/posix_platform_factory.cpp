#include "adapters/posix/posix_file_system.h"
#include "common_platform.h"

namespace cd::test {

std::unique_ptr<FileSystem> makePlatformFileSystem() {
    return std::make_unique<posix::PosixFileSystem>();
}

}  // namespace cd::test
