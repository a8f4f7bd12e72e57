#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "send/wait_clock.h"

namespace cd::send {

inline constexpr int kExitOk = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitNotTaken = 2;
inline constexpr int kExitUsage = 64;  // EX_USAGE of sysexits.h

// The whole tool: args are the UTF-8 arguments after the program name; help goes to out,
// messages to err. Returns the exit code.
int runSendTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                WaitClock& clock);

}  // namespace cd::send
