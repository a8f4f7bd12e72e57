#include <dlfcn.h>

#include "adapters/mpv/mpv_library_os.h"

namespace cd::mpv::os {

void* openMpvLibrary(std::string& failure) {
    // Local: libmpv's symbols are not there for anything else to bind to.
    void* library = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        failure = why != nullptr ? why : "libmpv.so.2 could not be loaded";
    }
    return library;
}

Function findFunction(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace cd::mpv::os
