#pragma once

#include <cstddef>
#include <string_view>

namespace cd {

// True when name matches pattern, where '*' stands for any run of characters (also none) and
// '?' for exactly one; same(a, b) compares the other characters, so that each file system can
// fold letter case its own way. Greedy with one backtrack point, the last '*': linear for the
// patterns the display uses ("*.jpg"), never exponential.
template <class Char, class Same>
bool matchesWildcard(std::basic_string_view<Char> name, std::basic_string_view<Char> pattern,
                     Same same) {
    constexpr auto npos = std::basic_string_view<Char>::npos;
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = npos;  // where the last '*' was
    std::size_t starTook = 0;   // how much of the name it had taken; on a mismatch, one more
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            starAt = p++;
            starTook = n;
        } else if (p < pattern.size() && (pattern[p] == Char('?') || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != npos) {
            p = starAt + 1;
            n = ++starTook;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

// ASCII letters compared without regard to case, everything else exactly.
bool matchesWildcardIgnoringAsciiCase(std::u16string_view name, std::u16string_view pattern);

}  // namespace cd
