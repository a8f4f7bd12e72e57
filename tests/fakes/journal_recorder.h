#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/framework/service_log.h"

namespace cd::test {

// Takes the process's journal lines ("<area>: <text>") from any thread for as long as it lives:
// warnings and notes in lines(), the per-file details apart in details().
class JournalRecorder final : public Journal {
  public:
    JournalRecorder() { installJournal(this); }
    ~JournalRecorder() override { installJournal(nullptr); }
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    void write(std::string_view area, JournalLevel level, std::string_view text) noexcept override {
        try {
            const std::lock_guard lock(mutex_);
            (level == JournalLevel::detail ? details_ : lines_)
                .push_back(std::string(area) + ": " + std::string(text));
        } catch (...) {
            // A recorder that cannot keep a line makes the test fail on the missing line.
        }
    }

    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> details() const {
        const std::lock_guard lock(mutex_);
        return details_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> details_;
};

}  // namespace cd::test
