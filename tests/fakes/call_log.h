#pragma once

#include <string>
#include <vector>

namespace cd::test {

// The order in which fakes were called, shared between them, for tests of sequences.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace cd::test
