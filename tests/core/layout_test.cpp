#include <gtest/gtest.h>

#include "core/app/display_choice.h"
#include "core/app/int32_arithmetic.h"
#include "display_fixture.h"

namespace cd::test {
namespace {

struct ChoiceCase {
    const char* name;
    std::vector<Rect> displays;
    int primaryWidth;
    std::int32_t textWidth, textHeight;
    std::optional<int> left;
    std::int32_t wid, hig;
};

class DisplayChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoice, PlacesTheWindow) {
    const ChoiceCase& c = GetParam();
    const auto placement = chooseDisplay(c.displays, c.primaryWidth,
                                         {.textWidth = c.textWidth, .textHeight = c.textHeight});
    EXPECT_EQ(placement.left, c.left);
    EXPECT_EQ(placement.wid, c.wid);
    EXPECT_EQ(placement.hig, c.hig);
}

const Rect kFullHd{0, 0, 1920, 1080};
const Rect kRightOf{1920, 0, 1280, 1024};
const Rect kLeftOf{-1280, 0, 1280, 1024};

INSTANTIATE_TEST_SUITE_P(
    Startup, DisplayChoice,
    ::testing::Values(
        ChoiceCase{"OneDisplayFullSize", {{0, 0, 1366, 768}}, 1366, 0, 0, std::nullopt, 1366, 768},
        ChoiceCase{
            "OneDisplaySettingsSize", {{0, 0, 1366, 768}}, 1366, 800, 600, std::nullopt, 800, 600},
        ChoiceCase{"OneDisplayOnlyWidthSet", {kFullHd}, 1920, 1024, 0, std::nullopt, 1024, 1080},
        ChoiceCase{"TwoDisplaysOnePixelLess", {kFullHd, kRightOf}, 1920, 0, 0, 1920, 1279, 1023},
        ChoiceCase{
            "TwoDisplaysWidthFromSettings", {kFullHd, kRightOf}, 1920, 1024, 0, 1920, 1024, 1023},
        ChoiceCase{
            "TwoDisplaysBothFromSettings", {kFullHd, kRightOf}, 1920, 1024, 768, 1920, 1024, 768},
        ChoiceCase{"SecondDisplayLeftOfPrimary", {kFullHd, kLeftOf}, 1920, 0, 0, 1920, 1279, 1023},
        ChoiceCase{"ThreeDisplaysUseDisplayOne",
                   {kFullHd, kRightOf, {3200, 0, 800, 600}},
                   1920,
                   0,
                   0,
                   1920,
                   1279,
                   1023},
        ChoiceCase{"NegativeSettingsPassUnchanged",
                   {kFullHd},
                   1920,
                   -5,
                   -2147483647 - 1,
                   std::nullopt,
                   -5,
                   -2147483647 - 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Half, RoundsAnExactHalfToTheEvenNeighbour) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {1920, 960},
        {1919, 960},
        {1367, 684},
        {1365, 682},
        {1279, 640},
        {1, 0},
        {3, 2},
        {0, 0},
        {-1, 0},
        {-3, -2},
        {2147483647, 1073741824},
        {-2147483647 - 1, -1073741824}};
    for (const auto& [wid, expected] : cases) {
        EXPECT_EQ(half(wid), expected) << wid;
    }
}

struct LayoutCase {
    const char* name;
    std::int32_t textWidth;
    std::int32_t reklama;
    bool image1Visible;
    Rect image1, label3, label4, label5;
};

class StartupLayout : public DisplayFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StartupLayout, PlacesSidePictureAndTexts) {
    const LayoutCase& c = GetParam();
    writeSettings({.reklama = c.reklama, .textWidth = c.textWidth, .textHeight = 1080});
    startDisplay();
    Form1& f = form();
    EXPECT_EQ(f.image1.visible(), c.image1Visible);
    EXPECT_EQ(f.image1.bounds(), c.image1);
    EXPECT_EQ(f.image1.align(), Align::Vertical);
    EXPECT_EQ(f.label3.bounds(), c.label3);
    EXPECT_EQ(f.label4.bounds(), c.label4);
    EXPECT_EQ(f.label5.bounds(), c.label5);
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupLayout,
                         ::testing::Values(LayoutCase{"Wid1920Reklama",
                                                      1920,
                                                      1,
                                                      true,
                                                      {0, 0, 960, 1080},
                                                      {990, 30, 930, 960},
                                                      {990, 980, 930, 73},
                                                      {990, 910, 425, 17}},
                                           LayoutCase{"Wid1920NoReklama",
                                                      1920,
                                                      0,
                                                      false,
                                                      {0, 0, 960, 1080},
                                                      {70, 30, 930, 960},
                                                      {70, 980, 930, 73},
                                                      {990, 910, 425, 17}},
                                           LayoutCase{"Wid1279",
                                                      1279,
                                                      1,
                                                      true,
                                                      {0, 0, 640, 1080},
                                                      {670, 30, 610, 960},
                                                      {670, 980, 610, 73},
                                                      {670, 910, 425, 17}},
                                           LayoutCase{"Wid1365",
                                                      1365,
                                                      1,
                                                      true,
                                                      {0, 0, 682, 1080},
                                                      {712, 30, 652, 960},
                                                      {712, 980, 652, 73},
                                                      {712, 910, 425, 17}},
                                           LayoutCase{"Wid1367",
                                                      1367,
                                                      1,
                                                      true,
                                                      {0, 0, 684, 1080},
                                                      {714, 30, 654, 960},
                                                      {714, 980, 654, 73},
                                                      {714, 910, 425, 17}},
                                           LayoutCase{"Wid1919",
                                                      1919,
                                                      1,
                                                      true,
                                                      {0, 0, 960, 1080},
                                                      {990, 30, 930, 960},
                                                      {990, 980, 930, 73},
                                                      {990, 910, 425, 17}},
                                           LayoutCase{"ReklamaTwoIsOff",
                                                      1920,
                                                      2,
                                                      false,
                                                      {0, 0, 960, 1080},
                                                      {70, 30, 930, 960},
                                                      {70, 980, 930, 73},
                                                      {990, 910, 425, 17}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DisplayFixture, TinyAndNegativeWindowsDoNotBreakTheLayout) {
    for (const auto& [w, h] :
         {std::pair{1, 1}, std::pair{-100, -50}, std::pair{-2147483647 - 1, -2147483647 - 1},
          std::pair{2147483647, 2147483647}}) {
        writeSettings({.reklama = 1, .textWidth = w, .textHeight = h});
        startDisplay();
        EXPECT_EQ(state().wid, w);
        EXPECT_EQ(form().label3.bounds().height, wrap32(std::int64_t{h} - 120));
    }
}

struct StyleCase {
    const char* name;
    Settings settings;
    double size3, size4;
    std::uint32_t colour3, colour4;
    std::optional<std::u16string> family;
};

class Styling : public DisplayFixture, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styling, SetsTheTextLook) {
    const StyleCase& c = GetParam();
    writeSettings(c.settings);
    startDisplay();
    Form1& f = form();
    EXPECT_EQ(f.label3.textSettings().size, c.size3);
    EXPECT_EQ(f.label4.textSettings().size, c.size4);
    EXPECT_EQ(f.label3.textSettings().color, c.colour3);
    EXPECT_EQ(f.label4.textSettings().color, c.colour4);
    for (const LabelElement* label : {&f.label3, &f.label4, &f.label5}) {
        EXPECT_EQ(label->textSettings().family, c.family) << label->name();
        EXPECT_FALSE(label->styledSettings());
    }
    // Label5 is always 12 and black.
    EXPECT_EQ(f.label5.textSettings().size, 12);
    EXPECT_EQ(f.label5.textSettings().color, 0xFF000000u);
    EXPECT_EQ(f.label3.textSettings().verticalAlignment, VerticalAlignment::Top);
    EXPECT_EQ(f.label4.textSettings().verticalAlignment, VerticalAlignment::Center);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, Styling,
    ::testing::Values(
        StyleCase{"Defaults", {}, 1, 1, 0xFF000000, 0xFF000000, u""},
        StyleCase{"RedAndWhite",
                  {.colorText = 10,
                   .colorItogo = 16,
                   .sizeText = 30,
                   .sizeItogo = 48,
                   .nameFont = u"DejaVu Serif"},
                  30,
                  48,
                  0xFFFF0000,
                  0xFFFFFFFF,
                  u"DejaVu Serif"},
        StyleCase{"SizesClamped",
                  {.sizeText = -4, .sizeItogo = 600, .nameFont = u"1"},
                  1,
                  512,
                  0xFF000000,
                  0xFF000000,
                  std::nullopt},
        StyleCase{"CodeSeventeenKeepsBlack",
                  {.colorText = 17, .colorItogo = 0, .nameFont = u" 1"},
                  1,
                  1,
                  0xFF000000,
                  0xFF000000,
                  u" 1"},
        StyleCase{"Maroon", {.colorText = 2, .colorItogo = 1}, 1, 1, 0xFF800000, 0xFF000000, u""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace cd::test
