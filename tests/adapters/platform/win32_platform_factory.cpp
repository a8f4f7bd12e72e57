#include "adapters/win32/win32_file_system.h"
#include "common_platform.h"

namespace cd::test {

std::unique_ptr<FileSystem> makePlatformFileSystem() {
    return std::make_unique<win32::Win32FileSystem>();
}

}  // namespace cd::test
