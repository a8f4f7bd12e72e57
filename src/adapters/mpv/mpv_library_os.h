#pragma once

#include <string>

namespace cd::mpv::os {

// Any function's address; cast to its real type before calling.
using Function = void (*)();

// Opens this system's libmpv (client API 2) and never closes it: its threads and those of the
// codecs it loads do not allow unloading. Null, with failure set to why, when it cannot.
void* openMpvLibrary(std::string& failure);
// The named function in the opened library; null when it has none.
Function findFunction(void* library, const char* name);

}  // namespace cd::mpv::os
