#include "core/framework/timer.h"

namespace cd {

Timer::Timer(Scheduler& scheduler, bool enabled, std::uint32_t intervalMs)
    : scheduler_(scheduler), enabled_(enabled), interval_(intervalMs) {
    restart();
}

Timer::~Timer() {
    if (pending_ != 0) {
        scheduler_.cancel(pending_);
    }
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    restart();
}

void Timer::setInterval(std::uint32_t intervalMs) {
    if (intervalMs == interval_) {
        return;
    }
    interval_ = intervalMs;
    restart();
}

void Timer::restart() {
    if (pending_ != 0) {
        scheduler_.cancel(pending_);
        pending_ = 0;
    }
    ++generation_;
    if (!enabled_ || interval_ == 0) {
        return;
    }
    if (interval_ > kLargestInterval) {
        // The window system refuses such a period; the timer gives up being enabled.
        enabled_ = false;
        return;
    }
    schedule(scheduler_.nowMs() + interval_);
}

void Timer::schedule(std::int64_t dueMs) {
    due_ = dueMs;
    const std::uint64_t generation = generation_;
    pending_ = scheduler_.callAt(dueMs, [this, generation] {
        if (generation == generation_) {
            fire();
        }
    });
}

void Timer::fire() {
    pending_ = 0;
    // Periods that passed while the thread was busy merge into this one tick.
    const std::int64_t now = scheduler_.nowMs();
    std::int64_t next = due_ + interval_;
    if (next <= now) {
        next += ((now - next) / interval_ + 1) * static_cast<std::int64_t>(interval_);
    }
    schedule(next);
    if (handler_) {
        handler_();
    }
}

}  // namespace cd
