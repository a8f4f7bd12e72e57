#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/settings.h"
#include "core/framework/geometry.h"

namespace cd {

struct WindowPlacement {
    std::size_t display = 0;  // the display the window is meant for: 0, or 1 with two or more
    std::optional<int> left;  // set only with two or more displays
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// One display: its size, or TextWidth/TextHeight where they are not 0. Two or more: the left
// edge at the primary display's width and display 1's size less one pixel, or the settings'.
WindowPlacement chooseDisplay(const std::vector<Rect>& displays, int primaryWidth,
                              const Settings& settings);

}  // namespace cd
