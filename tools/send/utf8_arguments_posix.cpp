#include "send/utf8_arguments.h"

namespace cd::send {

// POSIX hands over the bytes as the shell passed them; a UTF-8 locale makes them UTF-8, and
// anything else is caught as invalid text before it reaches a drop file.
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return args;
}

void prepareUtf8Console() {}

}  // namespace cd::send
