#include <windows.h>

#include "adapters/mpv/mpv_library_os.h"

namespace cd::mpv::os {

void* openMpvLibrary(std::string& failure) {
    // Searched for beside the program first, where the installer puts it.
    HMODULE library = LoadLibraryW(L"libmpv-2.dll");
    if (library == nullptr) {
        failure = "libmpv-2.dll could not be loaded (Windows error " +
                  std::to_string(GetLastError()) + ")";
    }
    return library;
}

Function findFunction(void* library, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace cd::mpv::os
