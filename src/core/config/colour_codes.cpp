#include "core/config/colour_codes.h"

#include <array>
#include <cstddef>

namespace cd {
namespace {

// Codes 1..16 in order: black, maroon, green, olive, navy, purple, teal, gray, silver, red,
// lime, yellow, blue, fuchsia, aqua, white.
constexpr std::array<std::uint32_t, 16> kColours = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
    0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

constexpr std::array<std::string_view, 16> kNames = {
    "black",  "maroon", "green", "olive",  "navy", "purple",  "teal", "gray",
    "silver", "red",    "lime",  "yellow", "blue", "fuchsia", "aqua", "white",
};

bool isColourCode(std::int32_t code) {
    return code >= 1 && code <= static_cast<std::int32_t>(kColours.size());
}

}  // namespace

std::optional<std::string_view> colourName(std::int32_t code) {
    if (!isColourCode(code)) {
        return std::nullopt;
    }
    return kNames[static_cast<std::size_t>(code - 1)];
}

std::optional<std::uint32_t> colourForCode(std::int32_t code) {
    if (!isColourCode(code)) {
        return std::nullopt;
    }
    return kColours[static_cast<std::size_t>(code - 1)];
}

}  // namespace cd
