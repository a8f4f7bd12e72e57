#pragma once

#include <string_view>

namespace cd::posix {

// True when name matches pattern, where '*' stands for any run of characters (also none) and
// '?' for exactly one UTF-16 unit; other characters must be equal, ASCII letters regardless of
// case. Linux itself distinguishes case, so "P1.JPG" is matched here, as Windows would.
bool matchesPattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace cd::posix
