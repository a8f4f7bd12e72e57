// Settings.ini as arbitrary bytes: the reader must never throw, crash or disagree with itself.
#include <cstdint>
#include <cstdlib>

#include "core/config/settings.h"
#include "fakes/latin1_code_page.h"
#include "fakes/memory_file_system.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();  // libFuzzer keeps the input that broke an expectation
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cd::test::MemoryFileSystem fs;
    fs.put(u"Settings.ini", cd::Bytes(data, data + size));
    cd::test::Latin1CodePage ansi;
    cd::LineList settingsLines;

    const cd::SettingsReading reading = cd::readSettings(fs, ansi, settingsLines);
    require(settingsLines.count() == 0);
    require(reading.lines.size() <= 10);
    require((reading.stop == cd::SettingsStop::none) == (reading.stopLine == 0));
    // A stop at line n leaves the fields n..10 at their defaults, and only those.
    const std::size_t fallenBack = reading.stopLine == 0 ? 0 : 11 - reading.stopLine;
    require(reading.fallenBack.size() == fallenBack);
    for (const cd::SettingLine& line : reading.lines) {
        require(line.value.size() <= 100);
        require(line.taken != line.fault.has_value());
    }
    // The font name is a slice of its line: at most 100 characters.
    require(reading.settings.fontFamily.size() <= 100);

    require(cd::loadSettings(fs, ansi, settingsLines) == reading.settings);
    return 0;
}
