#pragma once

#include <chrono>

namespace cd::send {

// Time for the tool's waits, so that tests can run them on a virtual clock.
class WaitClock {
  public:
    virtual ~WaitClock() = default;
    // Time since an arbitrary start; never goes back.
    virtual std::chrono::milliseconds now() = 0;
    // Blocks the caller for about that long.
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

// The real thing: std::chrono::steady_clock and std::this_thread::sleep_for.
class SteadyWaitClock : public WaitClock {
  public:
    std::chrono::milliseconds now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

}  // namespace cd::send
