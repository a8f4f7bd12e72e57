// The explained reading of Settings.ini: what each line gave and where and why it stopped.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/settings.h"
#include "fakes/latin1_code_page.h"
#include "fakes/memory_file_system.h"

namespace cd {
namespace {

using Names = std::vector<std::string_view>;

const std::string kGoodFile =
    "Interval:5\r\nColorText:10\r\nColorItogo:16\r\nSizeText:24\r\nSizeItogo:40\r\n"
    "Reklama:1\r\nVideo:1\r\nFont:Arial\r\nWidth:1280\r\nHeight:1024";

class SettingsReadingTest : public ::testing::Test {
  protected:
    SettingsReading read(const std::optional<std::string>& file) {
        if (file) {
            fs.putText(u"Settings.ini", *file);
        }
        return readSettings(fs, ansi, settingsLines);
    }

    test::MemoryFileSystem fs;
    test::Latin1CodePage ansi;
    LineList settingsLines;
};

TEST_F(SettingsReadingTest, AGoodFileIsReadToTheEndWithEveryLabelAndValue) {
    const SettingsReading r = read(kGoodFile);
    EXPECT_EQ(r.stop, SettingsStop::none);
    EXPECT_EQ(r.stopLine, 0u);
    EXPECT_TRUE(r.fallenBack.empty());
    EXPECT_EQ(r.settings, (Settings{5, 10, 16, 24, 40, 1, 1, u"Arial", 1280, 1024}));
    ASSERT_EQ(r.lines.size(), 10u);
    EXPECT_EQ(r.lines[2].number, 3u);
    EXPECT_EQ(r.lines[2].setting, "totalColour");
    EXPECT_EQ(r.lines[2].label, u"ColorItogo:");
    EXPECT_EQ(r.lines[2].value, u"16");
    EXPECT_EQ(r.lines[7].label, u"Font:");
    EXPECT_EQ(r.lines[7].value, u"Arial");
    for (const SettingLine& line : r.lines) {
        EXPECT_TRUE(line.taken) << line.number;
        EXPECT_FALSE(line.fault.has_value()) << line.number;
    }
    EXPECT_EQ(settingsLines.count(), 0u);
}

TEST_F(SettingsReadingTest, ABrokenNumberStopsAtItsLineAndNamesTheSettingsLeftAtZero) {
    const SettingsReading r = read(
        "Interval:5\r\nColorText:10\r\nColorItogo:16\r\nSizeText:2 4\r\nSizeItogo:40\r\n"
        "Reklama:1\r\nVideo:1\r\nFont:Arial\r\nWidth:1280\r\nHeight:1024");
    EXPECT_EQ(r.stop, SettingsStop::invalidNumber);
    EXPECT_EQ(r.stopLine, 4u);
    EXPECT_EQ(r.settings, (Settings{5, 10, 16, 0, 0, 0, 0, u"", 0, 0}));
    EXPECT_EQ(r.fallenBack, (Names{"itemsSize", "totalSize", "showAds", "idleVideo", "fontFamily",
                                   "windowWidth", "windowHeight"}));
    ASSERT_EQ(r.lines.size(), 4u);
    const SettingLine& broken = r.lines.back();
    EXPECT_EQ(broken.label, u"SizeText:");
    EXPECT_EQ(broken.labelLength, 9u);
    EXPECT_EQ(broken.value, u"2 4");
    EXPECT_FALSE(broken.taken);
    EXPECT_EQ(broken.fault, (IntegerFault{IntegerFaultKind::unexpectedCharacter, 1}));
}

TEST_F(SettingsReadingTest, ALineNoLongerThanItsLabelHasAnEmptyValue) {
    const SettingsReading r = read("Interval");
    EXPECT_EQ(r.stop, SettingsStop::invalidNumber);
    EXPECT_EQ(r.stopLine, 1u);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].label, u"Interval");
    EXPECT_EQ(r.lines[0].value, u"");
    EXPECT_EQ(r.lines[0].fault, (IntegerFault{IntegerFaultKind::missingDigits, 0}));
    EXPECT_EQ(r.fallenBack.size(), 10u);
}

TEST_F(SettingsReadingTest, TooFewLinesStopAtTheFirstMissingOneWithTheListsMessage) {
    const SettingsReading r = read("Interval:5\r\nColorText:10\r\nColorItogo:16");
    EXPECT_EQ(r.stop, SettingsStop::missingLine);
    EXPECT_EQ(r.stopLine, 4u);
    EXPECT_EQ(r.stopMessage, u"List index out of bounds (3)");
    EXPECT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.settings, (Settings{5, 10, 16, 0, 0, 0, 0, u"", 0, 0}));
    EXPECT_EQ(r.fallenBack.front(), "itemsSize");
    EXPECT_EQ(r.fallenBack.size(), 7u);
}

TEST_F(SettingsReadingTest, NoFileStopsBeforeTheFirstLineWithTheOpenError) {
    const SettingsReading r = read(std::nullopt);
    EXPECT_EQ(r.stop, SettingsStop::cannotOpen);
    EXPECT_EQ(r.stopLine, 1u);
    EXPECT_NE(r.stopMessage.find(u"Settings.ini"), std::u16string::npos);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.fallenBack, settingNames());
    EXPECT_EQ(r.settings, Settings{});
}

TEST_F(SettingsReadingTest, InvalidUtf8AfterItsMarkIsUndecodable) {
    const SettingsReading r = read("\xEF\xBB\xBFInterval:\xFF");
    EXPECT_EQ(r.stop, SettingsStop::cannotDecode);
    EXPECT_EQ(r.stopLine, 1u);
    EXPECT_FALSE(r.stopMessage.empty());
    EXPECT_EQ(r.settings, Settings{});
}

TEST_F(SettingsReadingTest, TheFontLineNeverStopsTheReading) {
    const SettingsReading r = read(
        "Interval:5\r\nColorText:10\r\nColorItogo:16\r\nSizeText:24\r\nSizeItogo:40\r\n"
        "Reklama:1\r\nVideo:1\r\nFont\r\nWidth:1280\r\nHeight:x");
    EXPECT_EQ(r.stop, SettingsStop::invalidNumber);
    EXPECT_EQ(r.stopLine, 10u);
    EXPECT_TRUE(r.lines[7].taken);
    EXPECT_EQ(r.lines[7].value, u"");
    EXPECT_EQ(r.lines[9].fault, (IntegerFault{IntegerFaultKind::missingDigits, 1}));
    EXPECT_EQ(r.fallenBack, (Names{"windowHeight"}));
}

}  // namespace
}  // namespace cd
