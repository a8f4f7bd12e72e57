#pragma once

#include "program/command_line.h"

namespace cd::program {

// --check: explains the working directory on standard output. Returns the exit code: 0 the
// display would start, 1 it would fail at start, 2 the directory cannot be entered.
int runCheck(const Invocation& invocation, int argc, char** argv);

}  // namespace cd::program
