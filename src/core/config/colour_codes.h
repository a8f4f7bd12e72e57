#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cd {

// The opaque ARGB colour (alpha in the top byte) of a colour code 1..16 of Settings.ini;
// nullopt for any other code, which leaves a text's colour as it is.
std::optional<std::uint32_t> colourForCode(std::int32_t code);

// The English name of a colour code 1..16 ("black" .. "white"); nullopt for any other code.
std::optional<std::string_view> colourName(std::int32_t code);

}  // namespace cd
