#include "core/framework/text.h"

#include <cstdint>

namespace cd {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

char16_t lowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

namespace {

// The lone surrogates that stand for the bytes 0x80..0xFF of a name that is not UTF-8.
constexpr char16_t kFirstByteEscape = 0xDC80;
constexpr char16_t kLastByteEscape = 0xDCFF;

std::string encodeUtf8(std::u16string_view text, bool keepBytes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                               (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            appendUtf8(out, c);
            ++i;
        } else if (keepBytes && unit >= kFirstByteEscape && unit <= kLastByteEscape) {
            out.push_back(static_cast<char>(unit - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    return encodeUtf8(text, false);
}

std::string toUtf8KeepingBytes(std::u16string_view text) {
    return encodeUtf8(text, true);
}

namespace {

// One UTF-8 sequence at text[i]: its code point and length, or nothing when it is not a valid,
// shortest-form sequence of a scalar value.
struct Utf8Sequence {
    char32_t codePoint;
    std::size_t length;
};

std::optional<Utf8Sequence> readUtf8Sequence(std::string_view text, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
        return Utf8Sequence{lead, 1};
    }
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - i <= extra) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return Utf8Sequence{c, extra + 1};
}

std::u16string decodeUtf8(std::string_view text, bool keepBytes) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const auto sequence = readUtf8Sequence(text, i)) {
            appendUtf16(out, sequence->codePoint);
            i += sequence->length;
        } else {
            const auto byte = static_cast<std::uint8_t>(text[i]);
            out.push_back(keepBytes ? static_cast<char16_t>(0xDC00 + byte)
                                    : static_cast<char16_t>(kReplacement));
            ++i;
        }
    }
    return out;
}

}  // namespace

std::u16string fromUtf8(std::string_view text) {
    return decodeUtf8(text, false);
}

std::u16string fromUtf8KeepingBytes(std::string_view bytes) {
    return decodeUtf8(bytes, true);
}

std::optional<std::u16string> decodeUtf8Strict(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto sequence = readUtf8Sequence(text, i);
        if (!sequence) {
            return std::nullopt;
        }
        appendUtf16(out, sequence->codePoint);
        i += sequence->length;
    }
    return out;
}

std::u16string asciiLower(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) {
        c = lowerAscii(c);
    }
    return out;
}

bool endsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view suffix) {
    if (suffix.size() > text.size()) {
        return false;
    }
    const auto tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (lowerAscii(tail[i]) != lowerAscii(suffix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace cd
