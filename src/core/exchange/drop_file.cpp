#include "core/exchange/drop_file.h"

#include <exception>
#include <string>

#include "core/framework/error_report.h"
#include "core/framework/errors.h"
#include "core/framework/service_log.h"
#include "core/framework/text.h"

namespace cd {

namespace {

void logUnexpected(const std::u16string& path, std::string_view what) {
    const FailureInfo info = describe(std::current_exception());
    writeServiceLog(log_area::exchange,
                    toUtf8(path) + " left for the next poll: " + std::string(what) +
                        " failed with " + info.kind + ": " + toUtf8(info.message));
}

}  // namespace

void pollDropFile(FileSystem& fs, const std::u16string& path,
                  const std::function<void()>& procedure) {
    try {
        if (fs.isFile(path)) {
            procedure();
        }
    } catch (const DisplayError& error) {
        // The procedures guard themselves; a poll reports only a cause that will not go away.
        if (error.kind() == error_kind::writersUnknown) {
            throw;
        }
    } catch (...) {
        logUnexpected(path, "the poll");
    }
}

DropFileOutcome runDropFileProcedure(
    FileSystem& fs, const std::u16string& path,
    const std::function<void(std::optional<FileIdentity>& read)>& displayStep) {
    DropFileOutcome outcome;
    try {
        displayStep(outcome.read);
    } catch (const DisplayError& error) {
        // Ends the display step only; what it did stays on screen.
        if (error.kind() == error_kind::writersUnknown) {
            throw;
        }
    } catch (...) {
        logUnexpected(path, "showing it");
        return outcome;
    }
    try {
        if (outcome.read) {
            outcome.removed = fs.removeIfSame(path, *outcome.read);
        }
    } catch (const DisplayError&) {
        // A file that cannot be deleted is simply handled again at the next poll.
    } catch (...) {
        logUnexpected(path, "deleting it");
    }
    return outcome;
}

}  // namespace cd
