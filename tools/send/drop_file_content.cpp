#include "send/drop_file_content.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace cd::send {
namespace {

// Strict UTF-8 as the display decodes it after the mark: one bad sequence and it drops the
// whole file, so such text must never be written.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t extra = 0;
        std::uint32_t c = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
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
            return false;
        }
        if (text.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (asciiLower(tail[i]) != suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string encodeDropFile(const std::vector<std::string>& lines) {
    std::string bytes = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            bytes += "\r\n";
        }
        bytes += lines[i];
    }
    return bytes;
}

std::optional<std::string> lineProblem(std::string_view text, std::string_view what) {
    if (!isValidUtf8(text)) {
        return std::string(what) + " is not valid UTF-8 text";
    }
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return std::string(what) + " holds a line break; give each line as its own argument";
    }
    return std::nullopt;
}

bool hasLoadablePictureExtension(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kExtensions = {
        ".bmp", ".jpg", ".jpeg", ".png", ".gif", ".tif", ".tiff", ".ico", ".hdp"};
    for (std::string_view extension : kExtensions) {
        if (endsWithIgnoringCase(name, extension)) {
            return true;
        }
    }
    return false;
}

}  // namespace cd::send
