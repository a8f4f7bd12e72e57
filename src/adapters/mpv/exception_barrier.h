#pragma once

#include <string>
#include <string_view>

namespace cd::mpv {

// What a failure caught at a barrier was ("EOutOfMemory: Out of memory"); call in a catch block.
std::string currentFailureText();

// Runs body where no exception may pass: a callback from libmpv's C code (unwinding through it is
// undefined), or a thread's own code (an exception leaving it ends the program). A failure goes
// to the service log as "<where> failed: <failure>"; returns whether body finished.
template <class Body>
bool runBarred(std::string_view where, Body&& body) noexcept;

void logBarredFailure(std::string_view where) noexcept;

template <class Body>
bool runBarred(std::string_view where, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        logBarredFailure(where);
        return false;
    }
}

}  // namespace cd::mpv
