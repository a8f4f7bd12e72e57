#include "send/wait_clock.h"

#include <thread>

namespace cd::send {

std::chrono::milliseconds SteadyWaitClock::now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyWaitClock::sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace cd::send
