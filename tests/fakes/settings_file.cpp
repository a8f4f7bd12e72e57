#include "fakes/settings_file.h"

#include "core/framework/text.h"

namespace cd::test {

std::string settingsFile(const Settings& s) {
    // Labels of the fixed lengths 9, 10, 11, 9, 10, 8, 6, 5, 6 and 7 characters.
    std::string text;
    text += "Interval:" + std::to_string(s.slideSeconds) + "\r\n";
    text += "ColorText:" + std::to_string(s.itemsColour) + "\r\n";
    text += "ColorItogo:" + std::to_string(s.totalColour) + "\r\n";
    text += "SizeText:" + std::to_string(s.itemsSize) + "\r\n";
    text += "SizeItogo:" + std::to_string(s.totalSize) + "\r\n";
    text += "Reklama:" + std::to_string(s.showAds) + "\r\n";
    text += "Video:" + std::to_string(s.idleVideo) + "\r\n";
    text += "Font:" + toUtf8(s.fontFamily) + "\r\n";
    text += "Width:" + std::to_string(s.windowWidth) + "\r\n";
    text += "Height:" + std::to_string(s.windowHeight);
    return text;
}

}  // namespace cd::test
