#pragma once

#include <cstdint>
#include <string>

#include "core/framework/line_list.h"
#include "core/ports/ansi_code_page.h"
#include "core/ports/file_system.h"

namespace cd {

// The ten values of Settings.ini. A value whose line was not read stays 0 (empty NameFont).
struct Settings {
    std::int32_t slideSeconds = 0;  // slideshow interval, seconds
    std::int32_t itemsColour = 0;   // colour code of the item text
    std::int32_t totalColour = 0;   // colour code of the total line
    std::int32_t itemsSize = 0;     // font size of the item text
    std::int32_t totalSize = 0;     // font size of the total line
    std::int32_t showAds = 0;       // 1 = side picture used
    std::int32_t idleVideo = 0;     // 1 = idle video plays
    std::u16string fontFamily;      // font family; "1" = keep the default
    std::int32_t windowWidth = 0;   // window width in pixels, 0 = from the display
    std::int32_t windowHeight = 0;  // window height in pixels, 0 = from the display

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Reads "Settings.ini" of the working directory through settingsLines. Each value is taken from a
// fixed position of its line (lines 1..10) and kept as soon as it is converted; the first failure
// (no file, undecodable text, too few lines, an invalid number) ends the reading and leaves the
// values of that line and the later ones untouched. Never throws; settingsLines is empty
// afterwards.
Settings loadSettings(FileSystem& fs, AnsiCodePage& ansi, LineList& settingsLines) noexcept;

}  // namespace cd
