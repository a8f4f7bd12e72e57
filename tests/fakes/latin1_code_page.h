#pragma once

#include "core/ports/ansi_code_page.h"

namespace cd::test {

// ISO 8859-1: every byte is the code point of the same number. Enough to see which bytes went
// through the code page.
class Latin1CodePage : public AnsiCodePage {
  public:
    std::u16string decode(std::span<const std::uint8_t> bytes) override {
        return std::u16string(bytes.begin(), bytes.end());
    }
};

}  // namespace cd::test
