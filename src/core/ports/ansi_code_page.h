#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cd {

// The system's ANSI code page (Windows: GetACP(); POSIX: the LC_CTYPE locale's character set).
class AnsiCodePage {
  public:
    virtual ~AnsiCodePage() = default;
    // Decodes bytes of a file without byte-order mark; invalid sequences become U+FFFD. Never
    // throws.
    virtual std::u16string decode(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace cd
