#include "adapters/platform_factory.h"

#include "adapters/posix/locale_code_page.h"
#include "adapters/posix/posix_file_system.h"

namespace cd::platform {

std::unique_ptr<FileSystem> makeFileSystem() {
    return std::make_unique<posix::PosixFileSystem>();
}

std::unique_ptr<AnsiCodePage> makeAnsiCodePage() {
    return std::make_unique<posix::LocaleCodePage>();
}

}  // namespace cd::platform
