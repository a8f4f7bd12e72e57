#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/ports/file_system.h"

namespace cd {

inline const std::u16string kReceiptFile = u"vivod.txt";
inline const std::u16string kProductFile = u"tovar.txt";

// A poll: when the drop file exists (and is not a directory), run its procedure. Nothing that
// fails here reaches the user; what is not the program's own failure goes to the journal, and
// an entry of that name that is no file leaves a journal line.
// The one exception: a file left because nothing can tell whether it is still being written
// (FailureCause::writersUnknown) escapes, for the caller to report what to change.
void pollDropFile(FileSystem& fs, const std::u16string& path,
                  const std::function<void()>& procedure);

// What a drop file's display step read and what it made of it.
struct DropFileRead {
    std::optional<FileIdentity> identity;
    std::size_t size = 0;
    std::uint32_t checksum = 0;  // CRC-32 of the bytes read
    // What the step did with it for the journal ("shown receipt, 3 lines"), once it did it.
    std::string shown;

    // Records which file was read, so that only that file is deleted.
    void take(const SharedRead& file);
};

// "1 line", "3 lines": how the journal counts a drop file's lines.
std::string lineCount(std::size_t lines);

// What a drop file's procedure did.
struct DropFileOutcome {
    std::optional<FileIdentity> read;
    bool removed = false;
};

// A drop file's procedure: the display step, then the consume step, each guarded on its own.
// The display step records which file it read; only that file is deleted, and only once nobody
// writes it, so a newer file put in its place is shown at the next poll instead of being lost.
// The program's own failures (DisplayError) end a step quietly, as designed, but for
// FailureCause::writersUnknown: nothing was read, and it escapes. Anything else (an
// allocation failure, a fault) leaves the step half done: it goes to the journal and the file
// stays for the next poll. Either way the journal gets one line saying what happened.
DropFileOutcome runDropFileProcedure(FileSystem& fs, const std::u16string& path,
                                     const std::function<void(DropFileRead& read)>& displayStep);

}  // namespace cd
