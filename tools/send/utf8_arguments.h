#pragma once

#include <string>
#include <vector>

namespace cd::send {

// The program's arguments after its name, as UTF-8 (one implementation file per OS).
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Lets UTF-8 messages show as such on the console where that needs asking for.
void prepareUtf8Console();

}  // namespace cd::send
