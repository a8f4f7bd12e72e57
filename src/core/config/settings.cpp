#include "core/config/settings.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "core/framework/errors.h"

namespace cd {
namespace {

// Where a line's value stands: after a label of labelLength characters, at most maxLength long.
// A line without number (nullptr) is the font name, kept as it stands.
struct ValueField {
    std::string_view name;
    std::size_t labelLength;
    std::size_t maxLength;
    std::int32_t Settings::*number;
};

constexpr std::array<ValueField, 10> kFields = {{
    {"slideSeconds", 9, 50, &Settings::slideSeconds},
    {"itemsColour", 10, 50, &Settings::itemsColour},
    {"totalColour", 11, 50, &Settings::totalColour},
    {"itemsSize", 9, 50, &Settings::itemsSize},
    {"totalSize", 10, 50, &Settings::totalSize},
    {"showAds", 8, 50, &Settings::showAds},
    {"idleVideo", 6, 50, &Settings::idleVideo},
    {"fontFamily", 5, 100, nullptr},
    {"windowWidth", 6, 50, &Settings::windowWidth},
    {"windowHeight", 7, 50, &Settings::windowHeight},
}};

std::u16string_view valueOf(std::u16string_view line, const ValueField& field) {
    if (line.size() <= field.labelLength) {
        return {};
    }
    return line.substr(field.labelLength, field.maxLength);
}

// Ends the reading at line (0-based index) for reason.
void stopAt(SettingsReading& reading, std::size_t index, SettingsStop reason,
            std::u16string message = {}) {
    reading.stop = reason;
    reading.stopLine = index + 1;
    reading.stopMessage = std::move(message);
    for (std::size_t i = index; i < kFields.size(); ++i) {
        reading.fallenBack.push_back(kFields[i].name);
    }
}

void readValues(const LineList& settingsLines, SettingsReading& reading) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const ValueField& field = kFields[i];
        if (i >= settingsLines.count()) {
            // The message the line list gives for the missing line.
            stopAt(reading, i, SettingsStop::missingLine,
                   listIndexError(static_cast<long long>(i)).message());
            return;
        }
        const std::u16string_view line = settingsLines.at(static_cast<long long>(i));
        SettingLine& seen = reading.lines.emplace_back();
        seen.number = i + 1;
        seen.setting = field.name;
        seen.labelLength = field.labelLength;
        seen.label.assign(line.substr(0, field.labelLength));
        seen.value.assign(valueOf(line, field));
        if (field.number == nullptr) {
            reading.settings.fontFamily = seen.value;
            seen.taken = true;
            continue;
        }
        const auto number = readSettingInteger(seen.value);
        if (const auto* fault = std::get_if<IntegerFault>(&number)) {
            seen.fault = *fault;
            stopAt(reading, i, SettingsStop::invalidNumber);
            return;
        }
        reading.settings.*field.number = std::get<std::int32_t>(number);
        seen.taken = true;
    }
}

}  // namespace

const std::vector<std::string_view>& settingNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const ValueField& field : kFields) {
            all.push_back(field.name);
        }
        return all;
    }();
    return names;
}

SettingsReading readSettings(FileSystem& fs, AnsiCodePage& ansi, LineList& settingsLines) noexcept {
    SettingsReading reading;
    try {
        settingsLines.loadFromFile(fs, ansi, u"Settings.ini");
    } catch (const DisplayError& error) {
        const bool undecodable = error.kind() == error_kind::encoding;
        stopAt(reading, 0, undecodable ? SettingsStop::cannotDecode : SettingsStop::cannotOpen,
               error.message());
        settingsLines.clear();
        return reading;
    } catch (...) {
        // A broken or missing file leaves every value at its default.
        stopAt(reading, 0, SettingsStop::cannotOpen);
        settingsLines.clear();
        return reading;
    }
    try {
        readValues(settingsLines, reading);
    } catch (...) {
        // Only allocation can fail here; like any failure it keeps the values read so far.
    }
    settingsLines.clear();
    return reading;
}

Settings loadSettings(FileSystem& fs, AnsiCodePage& ansi, LineList& settingsLines) noexcept {
    return readSettings(fs, ansi, settingsLines).settings;
}

}  // namespace cd
