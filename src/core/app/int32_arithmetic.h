#pragma once

#include <cstdint>

namespace cd {

// The layout computes in 32-bit integers that wrap, as the settings may hold any 32-bit value
// (a window height of -2147483648 must not be undefined behaviour).
inline std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// width / 2 rounded to the nearest integer, an exact half going to the even neighbour.
// Round-half-to-even is deliberate: it is how the layout was designed to place the texts, so a
// window 1 pixel wider or narrower puts them where installed tills have them.
inline std::int32_t half(std::int32_t width) {
    if (width % 2 == 0) {
        return width / 2;
    }
    const std::int32_t lower = (width - 1) / 2;  // width - 1 is even: an exact floor
    return lower % 2 == 0 ? lower : lower + 1;
}

}  // namespace cd
