#include "core/exchange/drop_file.h"

namespace cd {

void pollDropFile(FileSystem& fs, const std::u16string& path,
                  const std::function<void()>& procedure) {
    try {
        if (fs.isFile(path)) {
            procedure();
        }
    } catch (...) {
        // The procedures guard themselves; a poll never reports.
    }
}

void runDropFileProcedure(
    FileSystem& fs, const std::u16string& path,
    const std::function<void(std::optional<FileIdentity>& read)>& displayStep) {
    std::optional<FileIdentity> read;
    try {
        displayStep(read);
    } catch (...) {
        // Ends the display step only; what it did stays on screen.
    }
    try {
        if (read) {
            fs.removeIfSame(path, *read);
        }
    } catch (...) {
        // A file that cannot be deleted is simply handled again at the next poll.
    }
}

}  // namespace cd
