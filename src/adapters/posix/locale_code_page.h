#pragma once

#include <iconv.h>

#include <cstdint>
#include <span>
#include <string>

#include "core/ports/ansi_code_page.h"

namespace cd::posix {

// The character set of the process's LC_CTYPE locale (what nl_langinfo(CODESET) says once the
// program has called setlocale(LC_CTYPE, "")), the POSIX counterpart of the Windows ANSI code
// page. Decoded by iconv: each byte that cannot start a valid sequence becomes U+FFFD and
// decoding goes on; a sequence cut off by the end of the bytes becomes one U+FFFD. In the C
// locale (ANSI_X3.4-1968) every byte from 0x80 up is such a byte.
class LocaleCodePage final : public AnsiCodePage {
  public:
    // The current LC_CTYPE locale's character set.
    LocaleCodePage();
    // A named character set ("CP1251", "UTF-8"); throws std::invalid_argument if iconv has none.
    explicit LocaleCodePage(const std::string& codeset);
    LocaleCodePage(const LocaleCodePage&) = delete;
    LocaleCodePage& operator=(const LocaleCodePage&) = delete;
    ~LocaleCodePage() override;

    const std::string& codeset() const { return codeset_; }
    std::u16string decode(std::span<const std::uint8_t> bytes) override;

  private:
    std::string codeset_;
    iconv_t converter_;
};

}  // namespace cd::posix
