#include "adapters/windows/no_video_player.h"

#include <windows.h>

#include "core/framework/errors.h"

namespace cd::windows {

void NoVideoPlayer::open(const std::u16string& path) {
    const std::wstring native(path.begin(), path.end());
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw mediaError(u"File not found");
    }
    const std::size_t slash = path.find_last_of(u"\\/");
    throw mediaError(u"Unsupported media file " +
                     (slash == std::u16string::npos ? path : path.substr(slash + 1)));
}

}  // namespace cd::windows
