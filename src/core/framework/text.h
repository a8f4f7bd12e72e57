#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cd {

// Conversions between the UTF-16 texts shown on screen and UTF-8 (messages, paths on POSIX).
// Invalid sequences become U+FFFD in both directions.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
// For file names, which Linux keeps as bytes: each byte that is not part of a valid sequence
// becomes a lone surrogate U+DC80..U+DCFF of its own, and toUtf8KeepingBytes turns those back
// into the bytes, so that a name in another encoding opens again. Otherwise as above.
std::u16string fromUtf8KeepingBytes(std::string_view bytes);
std::string toUtf8KeepingBytes(std::u16string_view text);
// Strict UTF-8: empty at the first invalid, overlong, surrogate or truncated sequence.
std::optional<std::u16string> decodeUtf8Strict(std::string_view text);

// ASCII-only helpers for names and extensions.
std::u16string asciiLower(std::u16string_view text);
bool endsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view suffix);

}  // namespace cd
