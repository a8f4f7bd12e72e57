#include "adapters/mpv/exception_barrier.h"

#include <exception>

#include "core/framework/error_report.h"
#include "core/framework/service_log.h"
#include "core/framework/text.h"

namespace cd::mpv {

std::string currentFailureText() {
    const FailureInfo info = describe(std::current_exception());
    return info.kind + ": " + toUtf8(info.message);
}

void logBarredFailure(std::string_view where) noexcept {
    try {
        writeServiceLog(log_area::video, std::string(where) + " failed: " + currentFailureText());
    } catch (...) {
        writeServiceLog(log_area::video, "a failure could not be described");
    }
}

}  // namespace cd::mpv
