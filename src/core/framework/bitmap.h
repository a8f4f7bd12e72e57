#pragma once

#include <cstdint>
#include <vector>

namespace cd {

// Decoded picture: premultiplied ARGB32 (0xAARRGGBB in a native integer), rows top to bottom,
// no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

}  // namespace cd
