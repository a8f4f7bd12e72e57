#include "adapters/posix/locale_code_page.h"

#include <langinfo.h>

#include <bit>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace cd::posix {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// UTF-16 in this machine's byte order, without a byte-order mark, so that the output bytes
// are char16_t values as they stand.
constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

iconv_t openConverter(const std::string& codeset) {
    iconv_t converter = ::iconv_open(kUtf16Native, codeset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::invalid_argument("no converter from character set " + codeset);
    }
    return converter;
}

}  // namespace

LocaleCodePage::LocaleCodePage() : LocaleCodePage(::nl_langinfo(CODESET)) {}

LocaleCodePage::LocaleCodePage(const std::string& codeset)
    : codeset_(codeset), converter_(openConverter(codeset)) {}

LocaleCodePage::~LocaleCodePage() {
    ::iconv_close(converter_);
}

std::u16string LocaleCodePage::decode(std::span<const std::uint8_t> bytes) {
    // Back to the initial shift state: each file is decoded on its own.
    ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);

    std::u16string text;
    std::vector<char16_t> buffer(bytes.size() + 16);
    // iconv takes char* for input it does not change.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer.data());
        std::size_t outLeft = buffer.size() * sizeof(char16_t);
        const std::size_t result = ::iconv(converter_, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        const std::size_t produced = buffer.size() - outLeft / sizeof(char16_t);
        text.append(buffer.data(), produced);
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (error == EILSEQ) {
            text.push_back(kReplacement);
            ++in;
            --inLeft;
            ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        } else if (error == EINVAL) {
            text.push_back(kReplacement);
            break;
        } else if (error != E2BIG) {
            // Not expected from iconv; keep what was decoded and mark the rest as undecodable.
            text.push_back(kReplacement);
            break;
        }
    }
    // Flush a stateful converter's pending output.
    char* out = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = buffer.size() * sizeof(char16_t);
    if (::iconv(converter_, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1)) {
        text.append(buffer.data(), buffer.size() - outLeft / sizeof(char16_t));
    }
    return text;
}

}  // namespace cd::posix
