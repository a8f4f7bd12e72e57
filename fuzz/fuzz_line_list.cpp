// A drop file's bytes through the line list: the three byte-order marks, the ANSI code page (the
// first byte picks one of a few) and the line-break rules.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "adapters/posix/locale_code_page.h"
#include "core/framework/errors.h"
#include "core/framework/line_list.h"
#include "fakes/latin1_code_page.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();  // libFuzzer keeps the input that broke an expectation
    }
}

struct CodePageChoice {
    const char* codeset;  // nullptr: the Latin-1 fake
    bool oneBytePerCharacter;
};

// Single-byte Windows and DOS pages, what a Linux locale usually is, the C locale, and two
// multi-byte pages of Asian tills.
constexpr std::array<CodePageChoice, 8> kCodePages = {{
    {nullptr, true},
    {"CP1251", true},
    {"CP1252", true},
    {"CP866", true},
    {"ANSI_X3.4-1968", true},
    {"UTF-8", false},
    {"CP932", false},
    {"GB18030", false},
}};

cd::AnsiCodePage& codePage(std::size_t index) {
    static cd::test::Latin1CodePage latin1;
    static std::array<std::unique_ptr<cd::posix::LocaleCodePage>, kCodePages.size()> pages;
    if (kCodePages[index].codeset == nullptr) {
        return latin1;
    }
    if (!pages[index]) {
        pages[index] = std::make_unique<cd::posix::LocaleCodePage>(kCodePages[index].codeset);
    }
    return *pages[index];
}

bool isBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// The lines splitLines must give, counted the plain way: NULs out first, then breaks counted.
void checkLines(std::u16string_view text, const std::vector<std::u16string>& lines) {
    std::u16string plain;
    for (char16_t c : text) {
        if (c != u'\0') {
            plain.push_back(c);
        }
    }
    std::size_t breaks = 0;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'\r' && i + 1 < plain.size() && plain[i + 1] == u'\n') {
            ++breaks;
            ++i;
        } else if (isBreak(plain[i])) {
            ++breaks;
        } else {
            ++characters;
        }
    }
    std::size_t expected = breaks;
    if (!plain.empty() && !isBreak(plain.back())) {
        ++expected;  // the last line has no break after it
    }
    if (plain.size() >= 2 && plain.ends_with(u"\r\n")) {
        ++expected;  // a final CR LF opens one more, empty, line
    }
    require(lines.size() == expected);
    std::size_t kept = 0;
    for (const std::u16string& line : lines) {
        for (char16_t c : line) {
            require(c != u'\0' && !isBreak(c));
        }
        kept += line.size();
    }
    require(kept == characters);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t choice = data[0] % kCodePages.size();
    cd::AnsiCodePage& ansi = codePage(choice);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    const bool utf8Mark =
        bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    const bool utf16Mark =
        !utf8Mark && bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
    std::u16string text;
    try {
        text = cd::decodeText(bytes, ansi);
    } catch (const cd::DisplayError& error) {
        require(utf8Mark && error.kind() == cd::encodingError().kind());
        // The lines read before stay when the next file cannot be decoded.
        cd::LineList list;
        list.append(u"kept");
        try {
            list.loadFromBytes(bytes, ansi);
            require(false);
        } catch (const cd::DisplayError&) {
        }
        require(list.count() == 1 && list.at(0) == u"kept");
        return 0;
    }
    if (utf16Mark) {
        require(text.size() == (bytes.size() - 1) / 2);  // pairs after the mark, a lone byte too
    } else if (utf8Mark) {
        require(text.size() <= bytes.size() - 3);
    } else if (kCodePages[choice].oneBytePerCharacter) {
        require(text.size() == bytes.size());
    } else {
        require(text.size() <= bytes.size());
    }

    const std::vector<std::u16string> lines = cd::splitLines(text);
    checkLines(text, lines);

    cd::LineList list;
    list.append(u"old");
    list.loadFromBytes(bytes, ansi);
    require(list.lines() == lines);
    return 0;
}
