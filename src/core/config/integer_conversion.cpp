#include "core/config/integer_conversion.h"

#include <cstddef>

namespace cd {
namespace {

constexpr std::uint32_t kInt32MinMagnitude = 2147483648u;

int decimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Length of the hex prefix at the start of digits, 0 when there is none.
std::size_t hexPrefixLength(std::u16string_view digits) {
    if (digits.empty()) {
        return 0;
    }
    if (digits[0] == u'$' || digits[0] == u'x' || digits[0] == u'X') {
        return 1;
    }
    if (digits.size() >= 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        return 2;
    }
    return 0;
}

// The two's-complement pattern of at most eight significant hex digits.
std::optional<std::uint32_t> parseHexPattern(std::u16string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    int significant = 0;
    for (char16_t c : digits) {
        const int d = hexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        if (significant > 0 || d != 0) {
            if (++significant > 8) {
                return std::nullopt;
            }
        }
        pattern = (pattern << 4) | static_cast<std::uint32_t>(d);
    }
    return pattern;
}

// The magnitude of a decimal number, nullopt past limit (or on a non-digit).
std::optional<std::uint32_t> parseDecimalMagnitude(std::u16string_view digits,
                                                   std::uint32_t limit) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (char16_t c : digits) {
        const int d = decimalDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(d);
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> parseSettingInteger(std::u16string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == u' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const std::u16string_view number = text.substr(pos);

    if (const std::size_t prefix = hexPrefixLength(number); prefix > 0) {
        const std::optional<std::uint32_t> pattern = parseHexPattern(number.substr(prefix));
        if (!pattern) {
            return std::nullopt;
        }
        // Unsigned arithmetic wraps, and the conversion to int32 is modular (C++20).
        const std::uint32_t value = negative ? 0u - *pattern : *pattern;
        return static_cast<std::int32_t>(value);
    }

    const std::optional<std::uint32_t> magnitude =
        parseDecimalMagnitude(number, negative ? kInt32MinMagnitude : kInt32MinMagnitude - 1);
    if (!magnitude) {
        return std::nullopt;
    }
    const std::uint32_t value = negative ? 0u - *magnitude : *magnitude;
    return static_cast<std::int32_t>(value);
}

}  // namespace cd
