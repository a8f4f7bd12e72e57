#include "core/framework/plain_journal.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace cd {

namespace {

// "2026-12-16 21:03:05.123" in local time, or empty when the clock cannot be converted.
void writeTimeStamp(std::FILE* out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // Journal lines are written one at a time under the journal's lock, so localtime's shared
    // result is safe here.
    const std::tm* local = std::localtime(&seconds);
    char text[32];
    if (local && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) > 0) {
        std::fprintf(out, "%s.%03d ", text, static_cast<int>(millis));
    }
}

}  // namespace

void PlainJournal::write(std::string_view area, JournalLevel level,
                         std::string_view text) noexcept {
    if (level == JournalLevel::detail && details_ == Details::dropped) {
        return;
    }
    writeTimeStamp(stderr);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(area.size()), area.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

}  // namespace cd
