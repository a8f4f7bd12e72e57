#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace cd {

// Why a value is not a number, and where (index into the value, in UTF-16 code units).
enum class IntegerFaultKind {
    missingDigits,        // the value ends before a digit: empty, blanks only, a sign alone
    unexpectedCharacter,  // the character at position fits nowhere in the grammar
    outOfRange,           // the digit at position takes the number past 32 bits
};

struct IntegerFault {
    IntegerFaultKind kind = IntegerFaultKind::missingDigits;
    std::size_t position = 0;  // equals the value's length for missingDigits
    friend bool operator==(const IntegerFault&, const IntegerFault&) = default;
};

// Converts a numeric value of Settings.ini. Accepted, with nothing after it:
//   blanks (U+0020 only), at most one sign, then either decimal digits within the int32 range
//   (leading zeros allowed) or a hex prefix ("$", "x", "X", "0x", "0X") and hex digits.
// Hex digits are a 32-bit two's-complement pattern: at most eight significant digits, leading
// zeros not counted ("$000000001" is 1, "$100000000" is invalid), so "$FFFFFFFF" is -1. A sign
// in front of hex negates that pattern modulo 2^32: "-$10" is -16, "-$80000000" stays
// -2147483648 and "-$FFFFFFFF" is 1.
// Anything else (empty, tab, blank after the sign or the number, "1.5") gives nullopt.
std::optional<std::int32_t> parseSettingInteger(std::u16string_view text);

// The same conversion, telling where and why an invalid value stops fitting the grammar.
std::variant<std::int32_t, IntegerFault> readSettingInteger(std::u16string_view text);

}  // namespace cd
