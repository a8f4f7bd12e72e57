#include "core/framework/geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace cd {

Rect united(const Rect& a, const Rect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    // Any 32-bit position and size may come from the settings: add in 64 bits, then keep the
    // result within int.
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
    };
    const std::int64_t left = std::min(a.x, b.x);
    const std::int64_t top = std::min(a.y, b.y);
    const std::int64_t right = std::max(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom =
        std::max(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    return {clamp(left), clamp(top), clamp(right - left), clamp(bottom - top)};
}

Size fitInside(Size source, Size bounds) {
    const long long w = source.width;
    const long long h = source.height;
    if (w <= bounds.width && h <= bounds.height) {
        return source;
    }
    if (w * bounds.height >= h * bounds.width) {
        const long long scaledHeight = (2 * h * bounds.width + w) / (2 * w);
        return {bounds.width, static_cast<int>(std::max(1LL, scaledHeight))};
    }
    const long long scaledWidth = (2 * w * bounds.height + h) / (2 * h);
    return {static_cast<int>(std::max(1LL, scaledWidth)), bounds.height};
}

}  // namespace cd
