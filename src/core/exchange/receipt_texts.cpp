#include "core/exchange/receipt_texts.h"

namespace cd {

std::u16string joinPrefixed(const std::vector<std::u16string>& lines, std::size_t first,
                            std::size_t last, std::u16string_view separator) {
    std::size_t length = 0;
    for (std::size_t i = first; i < last; ++i) {
        length += separator.size() + lines[i].size();
    }
    std::u16string text;
    text.reserve(length);
    for (std::size_t i = first; i < last; ++i) {
        text += separator;
        text += lines[i];
    }
    return text;
}

}  // namespace cd
