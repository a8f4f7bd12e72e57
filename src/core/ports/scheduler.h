#pragma once

#include <cstdint>
#include <functional>

namespace cd {

// One-shot calls on the user-interface thread, at a time on a monotonic clock.
class Scheduler {
  public:
    using TaskId = std::uint64_t;

    virtual ~Scheduler() = default;
    // Milliseconds on a monotonic clock; only differences mean anything.
    virtual std::int64_t nowMs() const = 0;
    // Calls fn once, from the event loop, at dueMs or as soon after as the thread is free.
    // Returns a non-zero id for cancel().
    virtual TaskId callAt(std::int64_t dueMs, std::function<void()> fn) = 0;
    // Drops a call not yet made; an unknown or finished id is ignored.
    virtual void cancel(TaskId id) = 0;
};

}  // namespace cd
