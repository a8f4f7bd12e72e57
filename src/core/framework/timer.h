#pragma once

#include <cstdint>
#include <functional>

#include "core/ports/scheduler.h"

namespace cd {

// A periodic timer with the framework's rules:
// - setting the enabled state or the interval to the value it already has does nothing;
// - a real change stops it and, if it is then enabled with a non-zero interval, starts a fresh
//   full period;
// - interval 0 gives no ticks while it stays enabled;
// - an interval of 2147483648 ms or more cannot be started: the timer turns itself disabled;
// - ticks that fall due while the thread is busy are merged into one, never queued.
class Timer {
  public:
    static constexpr std::uint32_t kLargestInterval = 0x7FFFFFFF;

    explicit Timer(Scheduler& scheduler, bool enabled = true, std::uint32_t intervalMs = 1000);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setOnTimer(std::function<void()> handler) { handler_ = std::move(handler); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::uint32_t interval() const { return interval_; }
    void setInterval(std::uint32_t intervalMs);

  private:
    void restart();
    void schedule(std::int64_t dueMs);
    void fire();

    Scheduler& scheduler_;
    std::function<void()> handler_;
    bool enabled_;
    std::uint32_t interval_;
    Scheduler::TaskId pending_ = 0;
    std::int64_t due_ = 0;
    std::uint64_t generation_ = 0;  // tells a tick of an earlier period from the current one
};

}  // namespace cd
