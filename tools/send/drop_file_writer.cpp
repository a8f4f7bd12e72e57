#include "send/drop_file_writer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

namespace cd::send {
namespace {

namespace fs = std::filesystem;

// A name in the same directory (so the rename stays within one file system) that the display
// never looks at.
fs::path temporaryPathFor(const fs::path& dir, std::string_view name) {
    std::random_device device;
    const std::uint64_t nonce =
        (std::uint64_t{device()} << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    for (int shift = 60; shift >= 0; shift -= 4) {
        suffix.push_back(kHex[(nonce >> shift) & 0xF]);
    }
    return dir / pathFromUtf8("." + std::string(name) + "." + suffix + ".tmp");
}

void writeWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw DropFileWriteError("cannot create " + utf8FromPath(path));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw DropFileWriteError("cannot write " + utf8FromPath(path));
    }
}

// Renames temporary onto target, retrying for a while when the target is held open.
void replaceWith(const fs::path& temporary, const fs::path& target, WaitClock& clock) {
    const std::chrono::milliseconds giveUpAt = clock.now() + kReplaceRetryTime;
    for (;;) {
        std::error_code error;
        fs::rename(temporary, target, error);
        if (!error) {
            return;
        }
        const std::chrono::milliseconds now = clock.now();
        if (now >= giveUpAt) {
            throw DropFileWriteError("cannot put the file in place as " + utf8FromPath(target) +
                                     ": " + error.message());
        }
        clock.sleepFor(std::min(kPollInterval, giveUpAt - now));
    }
}

}  // namespace

fs::path pathFromUtf8(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void writeDropFile(const fs::path& dir, std::string_view name, std::string_view bytes,
                   WaitClock& clock) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        throw DropFileWriteError(utf8FromPath(dir) + " is not a directory");
    }
    const fs::path temporary = temporaryPathFor(dir, name);
    try {
        writeWhole(temporary, bytes);
        replaceWith(temporary, dir / pathFromUtf8(name), clock);
    } catch (...) {
        fs::remove(temporary, error);
        throw;
    }
}

bool waitUntilTaken(const fs::path& file, std::chrono::milliseconds timeout, WaitClock& clock) {
    const std::chrono::milliseconds deadline = clock.now() + timeout;
    std::optional<std::chrono::milliseconds> goneSince;
    for (;;) {
        std::error_code error;
        // An error (no access to the directory, say) counts as still there.
        const bool gone = !fs::exists(file, error) && !error;
        const std::chrono::milliseconds now = clock.now();
        if (gone) {
            goneSince = goneSince.value_or(now);
            if (now - *goneSince >= kStaysAwayFor) {
                return true;
            }
            // Seen gone in time: the confirmation may run past the deadline.
            clock.sleepFor(kPollInterval);
            continue;
        }
        goneSince.reset();
        if (now >= deadline) {
            return false;
        }
        clock.sleepFor(std::min(kPollInterval, deadline - now));
    }
}

}  // namespace cd::send
