#include "adapters/posix/os_error_text.h"

#include <cerrno>

#include <string.h>

#include "adapters/posix/native_path.h"
#include "core/framework/text.h"

namespace cd::posix {

std::u16string osErrorText(int error) {
    // strerrordesc_np gives the untranslated text (glibc 2.32 and later).
    if (const char* text = ::strerrordesc_np(error)) {
        return fromUtf8(text);
    }
    return fromUtf8("Unknown error " + std::to_string(error));
}

DisplayError openError(const std::string& nativePath, int error) {
    // EBUSY is what the hold gives while a writer has the file open.
    return fileOpenError(fullPathForMessage(nativePath), osErrorText(error),
                         error == EBUSY ? FailureCause::fileInUse : FailureCause::other);
}

}  // namespace cd::posix
