#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "send/wait_clock.h"

namespace cd::send {

inline constexpr std::chrono::milliseconds kPollInterval{50};
// How long a replace is retried while the display holds the old file open (Windows refuses to
// replace a file that another process has open without sharing deletion).
inline constexpr std::chrono::milliseconds kReplaceRetryTime{2'000};

// A drop file could not be written; the message names the file and the reason.
class DropFileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A path from UTF-8 text, whatever the system's own encoding of names.
std::filesystem::path pathFromUtf8(std::string_view utf8);
// The UTF-8 text of a path, for messages.
std::string utf8FromPath(const std::filesystem::path& path);

// Puts bytes under dir/name so that the display never sees a partial file: writes them to a
// temporary name in dir, closes it, then renames it onto name, replacing an older file.
// Throws DropFileWriteError; the temporary file is gone afterwards in every case.
void writeDropFile(const std::filesystem::path& dir, std::string_view name, std::string_view bytes,
                   WaitClock& clock);

// The display claims a file by renaming it before it deletes it, and puts it back when it may not
// delete it after all (a writer came meanwhile): a file away that long has been taken.
inline constexpr std::chrono::milliseconds kStaysAwayFor{300};

// Polls every kPollInterval until file no longer exists and stays away for kStaysAwayFor; false
// when it still exists after timeout.
bool waitUntilTaken(const std::filesystem::path& file, std::chrono::milliseconds timeout,
                    WaitClock& clock);

}  // namespace cd::send
