#pragma once

#include <string>
#include <string_view>

namespace cd::posix {

// The path as Linux spells it: the '\' that point-of-sale programs put between folder and name
// becomes '/', and the UTF-16 text becomes UTF-8 (the bytes of a listed name that is not UTF-8
// come back as they were).
std::string nativePath(std::u16string_view path);

// The absolute form of a native path for messages: a relative one is joined to the current
// directory (not resolved further, so it names what was asked for).
std::u16string fullPathForMessage(const std::string& native);

// The folder part of a native path including its final '/', or "" for a bare name.
std::string folderOf(const std::string& native);

}  // namespace cd::posix
