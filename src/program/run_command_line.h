#pragma once

#include <optional>

namespace cd::program {

// Carries out what the command line asks for: --help, --version, --check, --preview, or a
// usage error (one line on standard error). Returns the exit code, or nullopt when there are
// no arguments and the display itself should run.
std::optional<int> runCommandLine(int argc, char** argv);

}  // namespace cd::program
