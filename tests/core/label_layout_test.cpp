#include "core/framework/label_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fixed_pitch_text_engine.h"

namespace cd {
namespace {

using test::FixedPitchTextEngine;

// Rows of 10 code units, 20 pixels high, baseline 15 pixels below a row's top.
constexpr Size kThreeRows{100, 60};

TextSettings topAligned(Overflow overflow = Overflow::ShowFirstRows) {
    TextSettings settings;
    settings.verticalAlignment = VerticalAlignment::Top;
    settings.overflow = overflow;
    return settings;
}

std::vector<std::u16string> textsOf(const LabelLayout& layout) {
    std::vector<std::u16string> texts;
    for (const PlacedRow& row : layout.rows) {
        texts.push_back(row.text);
    }
    return texts;
}

struct RowsCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> rows;
};

class RowsShown : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsShown, InTheirOrderFromTheTop) {
    FixedPitchTextEngine engine;
    const LabelLayout layout = layoutLabel(engine, GetParam().text, topAligned(), kThreeRows);
    EXPECT_EQ(textsOf(layout), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowsShown,
    ::testing::Values(
        RowsCase{"Empty", u"", {}}, RowsCase{"OneShortLine", u"Milk", {u"Milk"}},
        RowsCase{"WrapsAtTheLastWordThatFits", u"Milk 1 x 89.90", {u"Milk 1 x ", u"89.90"}},
        RowsCase{"LongWordBreaksAnywhere", u"ABCDEFGHIJKLMN", {u"ABCDEFGHIJ", u"KLMN"}},
        RowsCase{"CrLfBreaksOnce", u"a\r\nb", {u"a", u"b"}},
        RowsCase{"LoneCrAndLoneLfBreak", u"a\rb\nc", {u"a", u"b", u"c"}},
        RowsCase{"LeadingBreakGivesAnEmptyFirstRow", u"\r\nMilk", {u"", u"Milk"}},
        RowsCase{"TooManyRowsEndInAnEllipsis",
                 u"one\r\ntwo\r\nthree\r\nfour",
                 {u"one", u"two", u"three\u2026"}},
        RowsCase{"WrappedRestCutsTheLastRow",
                 u"aaaa bbbb cccc dddd eeee ffff gggg",
                 {u"aaaa bbbb ", u"cccc dddd ", u"eeee ffff\u2026"}},
        RowsCase{"OnlyLineBreaksBeyondTheBoxNeedNoEllipsis",
                 u"one\r\ntwo\r\nthree\r\n\r\n\r\n",
                 {u"one", u"two", u"three"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LabelLayout, RowsSitOneUnderAnotherWithTheirBaselines) {
    FixedPitchTextEngine engine;
    const LabelLayout layout = layoutLabel(engine, u"a\r\nb", topAligned(), kThreeRows);
    ASSERT_EQ(layout.rows.size(), 2u);
    EXPECT_EQ(layout.rows[0], (PlacedRow{u"a", 0, 15}));
    EXPECT_EQ(layout.rows[1], (PlacedRow{u"b", 20, 35}));
}

TEST(LabelLayout, CentredBlockIsRoundedToWholePixels) {
    FixedPitchTextEngine engine;
    TextSettings centred;  // centred is the default
    // One row of 20 in 65: (65 - 20) / 2 = 22.5, rounded away from zero.
    const LabelLayout layout = layoutLabel(engine, u"TOTAL", centred, {100, 65});
    ASSERT_EQ(layout.rows.size(), 1u);
    EXPECT_EQ(layout.rows[0], (PlacedRow{u"TOTAL", 23, 38}));
}

TEST(LabelLayout, FirstRowTallerThanTheBoxIsStillGiven) {
    FixedPitchTextEngine engine;
    const LabelLayout layout = layoutLabel(engine, u"one\r\ntwo", topAligned(), {100, 12});
    EXPECT_EQ(textsOf(layout), (std::vector<std::u16string>{u"one\u2026"}));
}

TEST(LabelLayout, NoBoxNoRows) {
    FixedPitchTextEngine engine;
    EXPECT_TRUE(layoutLabel(engine, u"Milk", topAligned(), {0, 60}).rows.empty());
    EXPECT_TRUE(layoutLabel(engine, u"Milk", topAligned(), {100, 0}).rows.empty());
}

TEST(LabelLayout, FontComesFromTheSettingsWithinLimits) {
    TextSettings settings;
    settings.family = u"DejaVu Sans";
    settings.size = 24.5;
    EXPECT_EQ(labelFont(settings), (LabelFont{u"DejaVu Sans", 25}));
    settings.size = 0;
    EXPECT_EQ(labelFont(settings).pixelSize, 1);
    settings.size = 1e9;
    EXPECT_EQ(labelFont(settings).pixelSize, 2048);
}

TEST(LabelLayout, OnlyTheRowsThatFitAreLaidOut) {
    std::u16string receipt;
    for (int i = 0; i < 100000; ++i) {
        receipt += u"\r\nItem " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    }
    for (const Overflow overflow : {Overflow::ShowFirstRows, Overflow::ShowLastRows}) {
        FixedPitchTextEngine engine;
        const LabelLayout layout = layoutLabel(engine, receipt, topAligned(overflow), kThreeRows);
        EXPECT_EQ(layout.rows.size(), 3u);
        EXPECT_LT(engine.unitsBroken(), 100u) << "a screenful of a 100,000-line text";
    }
}

TEST(LabelLayout, AHugeParagraphIsBrokenOnlyAsFarAsABoxCouldShow) {
    FixedPitchTextEngine engine;
    const std::u16string line(1000000, u'x');
    const LabelLayout layout = layoutLabel(engine, line, topAligned(), kThreeRows);
    EXPECT_EQ(layout.rows.size(), 3u);
    // (3 rows + 2) x (100 pixels + 2) + 64 code units at most.
    EXPECT_EQ(engine.longestBroken(), 574u);
}

// A receipt that needs more rows than the label has shows its newest lines.
std::u16string itemLines(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        const int last = i % 100;
        text += u"\r\nItem ";
        text += static_cast<char16_t>(u'0' + last / 10);
        text += static_cast<char16_t>(u'0' + last % 10);
    }
    return text;
}

struct LastRowsCase {
    const char* name;
    int items;
    std::vector<std::u16string> rows;
};

class LastRowsShown : public ::testing::TestWithParam<LastRowsCase> {};

TEST_P(LastRowsShown, UnderAnEllipsisRow) {
    FixedPitchTextEngine engine;
    const LabelLayout layout = layoutLabel(engine, itemLines(GetParam().items),
                                           topAligned(Overflow::ShowLastRows), {100, 100});
    EXPECT_EQ(textsOf(layout), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastRowsShown,
    ::testing::Values(
        // Five rows fit: the empty first row and four items.
        LastRowsCase{
            "ExactlyFitsAsBefore", 4, {u"", u"Item 01", u"Item 02", u"Item 03", u"Item 04"}},
        LastRowsCase{"OneRowMore", 5, {u"\u2026", u"Item 02", u"Item 03", u"Item 04", u"Item 05"}},
        LastRowsCase{
            "HundredLines", 100, {u"\u2026", u"Item 97", u"Item 98", u"Item 99", u"Item 00"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LabelLayout, LastRowsKeepAWrappedNewestLineWhole) {
    FixedPitchTextEngine engine;
    const std::u16string text = u"\r\nBread\r\nButter\r\nMilk\r\nCheese\r\nChocolate bar 55.00";
    const LabelLayout layout =
        layoutLabel(engine, text, topAligned(Overflow::ShowLastRows), kThreeRows);
    EXPECT_EQ(textsOf(layout),
              (std::vector<std::u16string>{u"\u2026", u"Chocolate ", u"bar 55.00"}));
    EXPECT_EQ(layout.rows[0].top, 0);
    EXPECT_EQ(layout.rows[2].baseline, 55);
}

TEST(LabelLayout, LastRowsOfTextThatFitsAreTheFirstRowsExactly) {
    const std::u16string text = u"\r\nBread\r\nButter";
    FixedPitchTextEngine first;
    FixedPitchTextEngine last;
    EXPECT_EQ(layoutLabel(first, text, topAligned(Overflow::ShowFirstRows), kThreeRows).rows,
              layoutLabel(last, text, topAligned(Overflow::ShowLastRows), kThreeRows).rows);
}

}  // namespace
}  // namespace cd
