#include "core/framework/service_log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace cd {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

ServiceLogSink& currentSink() {
    static ServiceLogSink sink;
    return sink;
}

}  // namespace

void writeServiceLog(std::string_view area, std::string_view text) noexcept {
    try {
        const std::lock_guard lock(sinkMutex());
        if (const ServiceLogSink& sink = currentSink()) {
            sink(area, text);
            return;
        }
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(area.size()), area.data(),
                     static_cast<int>(text.size()), text.data());
    } catch (...) {
        // The log is the last resort of reporting; a failure here has nowhere left to go.
    }
}

void setServiceLogSink(ServiceLogSink sink) {
    const std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

}  // namespace cd
