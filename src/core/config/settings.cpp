#include "core/config/settings.h"

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>

#include "core/config/integer_conversion.h"

namespace cd {
namespace {

// Where a line's value stands: after a label of labelLength characters, at most maxLength long.
// A line without number (nullptr) is the font name, kept as it stands.
struct ValueField {
    std::size_t labelLength;
    std::size_t maxLength;
    std::int32_t Settings::*number;
};

constexpr std::array<ValueField, 10> kFields = {{
    {9, 50, &Settings::slideSeconds},
    {10, 50, &Settings::itemsColour},
    {11, 50, &Settings::totalColour},
    {9, 50, &Settings::itemsSize},
    {10, 50, &Settings::totalSize},
    {8, 50, &Settings::showAds},
    {6, 50, &Settings::idleVideo},
    {5, 100, nullptr},
    {6, 50, &Settings::windowWidth},
    {7, 50, &Settings::windowHeight},
}};

// Ends the reading at an invalid number, like every other failure of it.
class InvalidSettingValue : public std::exception {
  public:
    const char* what() const noexcept override { return "invalid number in Settings.ini"; }
};

std::u16string_view valueOf(std::u16string_view line, const ValueField& field) {
    if (line.size() <= field.labelLength) {
        return {};
    }
    return line.substr(field.labelLength, field.maxLength);
}

void readValues(const LineList& settingsLines, Settings& settings) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const ValueField& field = kFields[i];
        const std::u16string_view value =
            valueOf(settingsLines.at(static_cast<long long>(i)), field);
        if (field.number == nullptr) {
            settings.fontFamily.assign(value);
            continue;
        }
        const std::optional<std::int32_t> number = parseSettingInteger(value);
        if (!number) {
            throw InvalidSettingValue();
        }
        settings.*field.number = *number;
    }
}

}  // namespace

Settings loadSettings(FileSystem& fs, AnsiCodePage& ansi, LineList& settingsLines) noexcept {
    Settings settings;
    try {
        settingsLines.loadFromFile(fs, ansi, u"Settings.ini");
        readValues(settingsLines, settings);
    } catch (...) {
        // A broken or missing file leaves the values not yet read at their defaults.
    }
    settingsLines.clear();
    return settings;
}

}  // namespace cd
