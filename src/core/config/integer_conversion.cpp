#include "core/config/integer_conversion.h"

#include <cstddef>

namespace cd {
namespace {

constexpr std::uint32_t kInt32MinMagnitude = 2147483648u;
constexpr int kSignificantHexDigits = 8;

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

// A partial result: the number so far, or why the text is not one. Positions count from start.
using Reading = std::variant<std::uint32_t, IntegerFault>;

IntegerFault faultAt(IntegerFaultKind kind, std::size_t position) {
    return IntegerFault{kind, position};
}

// The two's-complement pattern of at most eight significant hex digits at text[start..].
Reading readHexPattern(std::u16string_view text, std::size_t start) {
    if (start >= text.size()) {
        return faultAt(IntegerFaultKind::missingDigits, text.size());
    }
    std::uint32_t pattern = 0;
    int significant = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0) {
            return faultAt(IntegerFaultKind::unexpectedCharacter, i);
        }
        if (significant > 0 || d != 0) {
            if (++significant > kSignificantHexDigits) {
                return faultAt(IntegerFaultKind::outOfRange, i);
            }
        }
        pattern = (pattern << 4) | static_cast<std::uint32_t>(d);
    }
    return pattern;
}

// The magnitude of the decimal number at text[start..], a fault past limit or on a non-digit.
Reading readDecimalMagnitude(std::u16string_view text, std::size_t start, std::uint32_t limit) {
    if (start >= text.size()) {
        return faultAt(IntegerFaultKind::missingDigits, text.size());
    }
    std::uint64_t magnitude = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const int d = decimalDigit(text[i]);
        if (d < 0) {
            return faultAt(IntegerFaultKind::unexpectedCharacter, i);
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(d);
        if (magnitude > limit) {
            return faultAt(IntegerFaultKind::outOfRange, i);
        }
    }
    return static_cast<std::uint32_t>(magnitude);
}

}  // namespace

std::variant<std::int32_t, IntegerFault> readSettingInteger(std::u16string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == u' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    const std::size_t prefix = hexPrefixLength(text.substr(pos));
    const Reading reading =
        prefix > 0 ? readHexPattern(text, pos + prefix)
                   : readDecimalMagnitude(text, pos,
                                          negative ? kInt32MinMagnitude : kInt32MinMagnitude - 1);
    if (const auto* fault = std::get_if<IntegerFault>(&reading)) {
        return *fault;
    }
    // Unsigned arithmetic wraps, and the conversion to int32 is modular (C++20): a sign in
    // front of hex negates the pattern modulo 2^32.
    const std::uint32_t magnitude = std::get<std::uint32_t>(reading);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::optional<std::int32_t> parseSettingInteger(std::u16string_view text) {
    const auto reading = readSettingInteger(text);
    if (const auto* value = std::get_if<std::int32_t>(&reading)) {
        return *value;
    }
    return std::nullopt;
}

}  // namespace cd
