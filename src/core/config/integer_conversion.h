#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cd {

// Converts a numeric value of Settings.ini. Accepted, with nothing after it:
//   blanks (U+0020 only), at most one sign, then either decimal digits within the int32 range
//   (leading zeros allowed) or a hex prefix ("$", "x", "X", "0x", "0X") and hex digits.
// Hex digits are a 32-bit two's-complement pattern: at most eight significant digits, leading
// zeros not counted ("$000000001" is 1, "$100000000" is invalid), so "$FFFFFFFF" is -1. A sign
// in front of hex negates that pattern modulo 2^32: "-$10" is -16, "-$80000000" stays
// -2147483648 and "-$FFFFFFFF" is 1.
// Anything else (empty, tab, blank after the sign or the number, "1.5") gives nullopt.
std::optional<std::int32_t> parseSettingInteger(std::u16string_view text);

}  // namespace cd
