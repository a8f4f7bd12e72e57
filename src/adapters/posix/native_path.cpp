#include "adapters/posix/native_path.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/framework/text.h"

namespace cd::posix {

namespace {

std::string currentDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return buffer.data();
        }
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string nativePath(std::u16string_view path) {
    std::string native = toUtf8KeepingBytes(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::u16string fullPathForMessage(const std::string& native) {
    if (!native.empty() && native.front() == '/') {
        return fromUtf8(native);
    }
    std::string full = currentDirectory();
    if (full.empty() || full.back() != '/') {
        full.push_back('/');
    }
    full += native;
    return fromUtf8(full);
}

std::string folderOf(const std::string& native) {
    const std::size_t slash = native.rfind('/');
    return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

}  // namespace cd::posix
