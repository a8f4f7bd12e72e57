#include "core/exchange/drop_file.h"

#include <exception>
#include <string>

#include "core/framework/crc32.h"
#include "core/framework/error_report.h"
#include "core/framework/errors.h"
#include "core/framework/service_log.h"
#include "core/framework/text.h"

namespace cd {

namespace {

std::string unexpectedFailure() {
    const FailureInfo info = describe(std::current_exception());
    return info.kind + ": " + toUtf8(info.message);
}

void logUnexpected(const std::u16string& path, std::string_view what) {
    writeServiceLog(log_area::exchange, toUtf8(path) +
                                            " left for the next poll: " + std::string(what) +
                                            " failed with " + unexpectedFailure());
}

std::string hex8(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xFU];
        value >>= 4;
    }
    return text;
}

// "57 bytes, crc32 1a2b3c4d, file 2049:131:7": enough to tell which content of which file.
std::string describeRead(const DropFileRead& read) {
    const FileIdentity& id = *read.identity;
    return std::to_string(read.size) + " bytes, crc32 " + hex8(read.checksum) + ", file " +
           std::to_string(id.device) + ":" + std::to_string(id.file) + ":" +
           std::to_string(id.version);
}

// The journal's line for one look at a drop file: "<file>: <outcome>[; <read>][; <after>]".
void journalLine(const std::u16string& path, const std::string& outcome, const DropFileRead& read,
                 const std::string& after) {
    std::string line = toUtf8(path) + ": " + outcome;
    if (read.identity) {
        line += "; " + describeRead(read);
    }
    if (!after.empty()) {
        line += "; " + after;
    }
    writeServiceDetail(log_area::exchange, line);
}

std::string readFailure(const DisplayError& error) {
    if (error.cause() == FailureCause::fileInUse) {
        return "held by a writer, left for the next poll";
    }
    if (error.cause() == FailureCause::writersUnknown) {
        return "writer unknown, left for the next poll: " + toUtf8(error.message());
    }
    return "unreadable: " + toUtf8(error.message());
}

}  // namespace

std::string lineCount(std::size_t lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

void DropFileRead::take(const SharedRead& file) {
    identity = file.identity;
    size = file.bytes.size();
    checksum = crc32(file.bytes);
}

void pollDropFile(FileSystem& fs, const std::u16string& path,
                  const std::function<void()>& procedure) {
    try {
        if (fs.isFile(path)) {
            procedure();
        } else if (fs.exists(path)) {
            journalLine(path, "not a file", DropFileRead{}, {});
        }
    } catch (const DisplayError& error) {
        // The procedures guard themselves; a poll reports only a cause that will not go away.
        if (error.cause() == FailureCause::writersUnknown) {
            throw;
        }
    } catch (...) {
        logUnexpected(path, "the poll");
    }
}

DropFileOutcome runDropFileProcedure(FileSystem& fs, const std::u16string& path,
                                     const std::function<void(DropFileRead& read)>& displayStep) {
    DropFileOutcome outcome;
    DropFileRead read;
    std::string shown;
    try {
        displayStep(read);
        shown = read.shown.empty() ? std::string("read") : read.shown;
    } catch (const DisplayError& error) {
        // Ends the display step only; what it did stays on screen.
        shown = read.identity ? "not shown: " + toUtf8(error.message()) : readFailure(error);
        if (error.cause() == FailureCause::writersUnknown) {
            journalLine(path, shown, read, {});
            throw;
        }
    } catch (...) {
        logUnexpected(path, "showing it");
        journalLine(path, "failed: " + unexpectedFailure() + ", left for the next poll", read, {});
        outcome.read = read.identity;
        return outcome;
    }
    outcome.read = read.identity;
    if (!read.identity) {
        journalLine(path, shown, read, {});
        return outcome;
    }
    std::string after;
    try {
        outcome.removed = fs.removeIfSame(path, *read.identity);
        if (outcome.removed) {
            after = "deleted";
        } else {
            after = fs.exists(path) ? "not deleted, left for the next poll" : "not deleted: gone";
        }
    } catch (const DisplayError& error) {
        // A file that cannot be deleted is simply handled again at the next poll.
        after = "not deleted: " + toUtf8(error.message());
    } catch (...) {
        logUnexpected(path, "deleting it");
        after = "not deleted: " + unexpectedFailure();
    }
    journalLine(path, shown, read, after);
    return outcome;
}

}  // namespace cd
