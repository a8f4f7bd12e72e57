#pragma once

#include <cmath>
#include <cstdint>

namespace cd::mpv {

// libmpv counts seconds as doubles; the player's interface counts 100-nanosecond units.
inline constexpr double kUnitsPerSecond = 1e7;

inline std::int64_t secondsToUnits(double seconds) {
    return std::llround(seconds * kUnitsPerSecond);
}

inline double unitsToSeconds(std::int64_t units) {
    return static_cast<double>(units) / kUnitsPerSecond;
}

}  // namespace cd::mpv
