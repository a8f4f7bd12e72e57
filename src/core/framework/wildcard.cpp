#include "core/framework/wildcard.h"

namespace cd {

namespace {

char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool matchesWildcardIgnoringAsciiCase(std::u16string_view name, std::u16string_view pattern) {
    return matchesWildcard(name, pattern,
                           [](char16_t a, char16_t b) { return foldAscii(a) == foldAscii(b); });
}

}  // namespace cd
