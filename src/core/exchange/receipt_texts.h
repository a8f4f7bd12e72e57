#pragma once

#include <string>
#include <vector>

namespace cd {

// The summary marker: a first line that is exactly "@".
inline bool isSummaryMarker(const std::u16string& line) {
    return line == u"@";
}

// Lines [first, last) each preceded by separator, so the text starts with a line break.
std::u16string joinPrefixed(const std::vector<std::u16string>& lines, std::size_t first,
                            std::size_t last, std::u16string_view separator);

}  // namespace cd
