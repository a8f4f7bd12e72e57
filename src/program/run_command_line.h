#pragma once

#include <optional>

#include "program/command_line.h"

namespace cd::program {

// The arguments after the program's name, read.
Invocation readCommandLine(int argc, char** argv);

// Carries out what the command line asks for: --help, --version, --check, --preview, or a
// usage error (one line on standard error). Returns the exit code, or nullopt when the display
// itself should run.
std::optional<int> runCommandLine(const Invocation& invocation, int argc, char** argv);

}  // namespace cd::program
