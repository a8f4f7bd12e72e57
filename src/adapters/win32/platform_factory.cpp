#include "adapters/platform_factory.h"

#include "adapters/win32/win32_code_page.h"
#include "adapters/win32/win32_file_system.h"

namespace cd::platform {

std::unique_ptr<FileSystem> makeFileSystem() {
    return std::make_unique<win32::Win32FileSystem>();
}

void returnFreedMemoryEarly() {
    // The Windows heap hands big blocks back to the system by itself.
}

std::unique_ptr<AnsiCodePage> makeAnsiCodePage() {
    return std::make_unique<win32::Win32CodePage>();
}

}  // namespace cd::platform
