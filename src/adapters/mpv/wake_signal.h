#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace cd::mpv {

// A counter that other threads bump to wake the GUI thread while it waits for a file to load.
class WakeSignal {
  public:
    using Clock = std::chrono::steady_clock;

    std::uint64_t count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    void notify() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    // False when the deadline passed with the count still at seen.
    bool waitPast(std::uint64_t seen, Clock::time_point deadline) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadline, [&] { return count_ != seen; });
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

}  // namespace cd::mpv
