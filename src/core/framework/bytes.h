#pragma once

#include <cstdint>
#include <vector>

namespace cd {

using Bytes = std::vector<std::uint8_t>;

}  // namespace cd
