#include "fakes/settings_file.h"

#include "core/framework/text.h"

namespace cd::test {

std::string settingsFile(const Settings& s) {
    // Labels of the fixed lengths 9, 10, 11, 9, 10, 8, 6, 5, 6 and 7 characters.
    std::string text;
    text += "Interval:" + std::to_string(s.intervalFile) + "\r\n";
    text += "ColorText:" + std::to_string(s.colorText) + "\r\n";
    text += "ColorItogo:" + std::to_string(s.colorItogo) + "\r\n";
    text += "SizeText:" + std::to_string(s.sizeText) + "\r\n";
    text += "SizeItogo:" + std::to_string(s.sizeItogo) + "\r\n";
    text += "Reklama:" + std::to_string(s.reklama) + "\r\n";
    text += "Video:" + std::to_string(s.video) + "\r\n";
    text += "Font:" + toUtf8(s.nameFont) + "\r\n";
    text += "Width:" + std::to_string(s.textWidth) + "\r\n";
    text += "Height:" + std::to_string(s.textHeight);
    return text;
}

}  // namespace cd::test
