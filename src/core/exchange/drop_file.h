#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/ports/file_system.h"

namespace cd {

inline const std::u16string kReceiptFile = u"vivod.txt";
inline const std::u16string kProductFile = u"tovar.txt";

// A poll: when the drop file exists (and is not a directory), run its procedure. Nothing that
// fails here reaches the user; what is not the program's own failure goes to the service log.
// The one exception: a file left because nothing can tell whether it is still being written
// (error_kind::writersUnknown) escapes, for the caller to report what to change.
void pollDropFile(FileSystem& fs, const std::u16string& path,
                  const std::function<void()>& procedure);

// What a drop file's procedure did: which file its display step read, and whether it was
// deleted.
struct DropFileOutcome {
    std::optional<FileIdentity> read;
    bool removed = false;
};

// A drop file's procedure: the display step, then the consume step, each guarded on its own.
// The display step records which file it read; only that file is deleted, and only once nobody
// writes it, so a newer file put in its place is shown at the next poll instead of being lost.
// The program's own failures (DisplayError) end a step quietly, as designed, but for
// error_kind::writersUnknown, which nothing was read for and which escapes. Anything else (an
// allocation failure, a fault) leaves the step half done: it goes to the service log and the file
// stays for the next poll.
DropFileOutcome runDropFileProcedure(
    FileSystem& fs, const std::u16string& path,
    const std::function<void(std::optional<FileIdentity>& read)>& displayStep);

}  // namespace cd
