#include <gtest/gtest.h>

#include "core/app/int32_arithmetic.h"
#include "display_fixture.h"

namespace cd::test {
namespace {

class ReceiptDisplay : public DisplayFixture {
  protected:
    void SetUp() override { writeSettings({.reklama = 1, .textWidth = 1920, .textHeight = 1080}); }
    void startAndSettle() {
        startDisplay();
        clock.advance(1500);  // past Timer3's first tick: the idle screen
    }
    // Drops vivod.txt and lets the next poll take it.
    void dropReceipt(const std::string& bytes) {
        drop(u"vivod.txt", bytes);
        clock.advance(1000);
    }
};

struct FileCase {
    const char* name;
    std::string file;
    std::u16string label3, label4, label5;
    int label4Y;
    bool timer3Enabled;
    std::uint32_t timer3Interval;
};

class ReceiptFileKinds : public ReceiptDisplay, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ReceiptFileKinds, ShowsTheFileAndDeletesIt) {
    const FileCase& c = GetParam();
    startAndSettle();
    form().label5.setText(u"old summary");  // kept by a receipt, emptied by the others
    dropReceipt(c.file);
    Form1& f = form();
    EXPECT_EQ(f.label3.text(), c.label3);
    EXPECT_EQ(f.label4.text(), c.label4);
    EXPECT_EQ(f.label5.text(), c.label5);
    EXPECT_EQ(f.label4.bounds().y, c.label4Y);
    EXPECT_EQ(f.label4.bounds().x, 990);
    EXPECT_EQ(f.label3.bounds().y, 30);
    EXPECT_EQ(f.timer3.enabled(), c.timer3Enabled);
    EXPECT_EQ(f.timer3.interval(), c.timer3Interval);
    EXPECT_EQ(state().fon, 2);
    EXPECT_EQ(colourOf(f.image3), kSaleColour);
    EXPECT_TRUE(f.image1.visible());
    EXPECT_FALSE(fs.exists(u"vivod.txt"));
    EXPECT_TRUE(f.memo3.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Vivod, ReceiptFileKinds,
    ::testing::Values(
        FileCase{"ItemsAndTotal", "A\r\nB\r\nT", u"\r\nA\r\nB", u"T", u"old summary", 980, false,
                 1000},
        FileCase{"TotalOnly", "T", u"", u"T", u"old summary", 980, false, 1000},
        FileCase{"FinalCrLfEmptiesTheTotal", "A\r\nT\r\n", u"\r\nA\r\nT", u"", u"old summary", 980,
                 false, 1000},
        FileCase{"FinalLoneLfDoesNot", "A\nT\n", u"\r\nA", u"T", u"old summary", 980, false, 1000},
        FileCase{"MarkerWithBlankIsAReceipt", "@ \r\nT", u"\r\n@ ", u"T", u"old summary", 980,
                 false, 1000},
        FileCase{"BareMarker", "@", u"", u"", u"", 980, false, 1000},
        FileCase{"MarkerAndCrLfIsAnEmptySummary", "@\r\n", u"", u"", u"", 980, true, 15000},
        FileCase{"SummaryWithoutLines", "@\r\nT", u"", u"T", u"", 980, true, 15000},
        FileCase{"SummaryWithLines", "@\r\nS1\r\nS2\r\nT", u"", u"T", u"\rS1\rS2", 880, true,
                 15000},
        FileCase{"Utf8WithMark",
                 "\xEF\xBB\xBF\xD0\xA7\xD0\xB0\xD0\xB9\r\n\xD0\x98\xD1\x82\xD0\xBE\xD0\xB3\xD0\xBE",
                 u"\r\n\u0427\u0430\u0439", u"\u0418\u0442\u043E\u0433\u043E", u"old summary", 980,
                 false, 1000}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReceiptDisplay, EmptyFileSwitchesTheBackgroundAndKeepsTheTexts) {
    startAndSettle();
    dropReceipt("A\r\nT");
    form().label4.setY(5);
    clock.advance(15000);
    dropReceipt("");
    EXPECT_EQ(form().label3.text(), u"\r\nA");
    EXPECT_EQ(form().label4.text(), u"T");
    EXPECT_EQ(form().label4.bounds().y, 980);
    EXPECT_FALSE(fs.exists(u"vivod.txt"));
}

TEST_F(ReceiptDisplay, WithoutAdvertisingTheSidePictureStaysHidden) {
    for (const int wid : {1365, 1367}) {
        writeSettings({.reklama = 0, .textWidth = wid, .textHeight = 768});
        startAndSettle();
        dropReceipt("A\r\nT");
        EXPECT_FALSE(form().image1.visible());
        EXPECT_EQ(form().label4.bounds().x, 70);
    }
}

TEST_F(ReceiptDisplay, TotalMovesToHalfPlusThirty) {
    for (const auto& [wid, x] : {std::pair{1365, 712}, std::pair{1367, 714}}) {
        writeSettings({.reklama = 1, .textWidth = wid, .textHeight = 768});
        startAndSettle();
        dropReceipt("@\r\nS\r\nT");
        EXPECT_EQ(form().label4.bounds(), (Rect{x, 568, half(wid) - 30, 73})) << wid;
        dropReceipt("A\r\nT");
        EXPECT_EQ(form().label4.bounds().y, 668);
    }
}

TEST_F(ReceiptDisplay, SummaryReturnsToIdleAfterFifteenSeconds) {
    startAndSettle();  // t = 1500
    dropReceipt("A\r\nT");
    dropReceipt("@\r\nS\r\nT");  // handled at t = 3000, now 3500
    clock.advance(14400);
    EXPECT_EQ(state().fon, 2);
    clock.advance(200);  // t = 18100
    Form1& f = form();
    EXPECT_EQ(state().fon, 1);
    EXPECT_EQ(colourOf(f.image3), kIdleColour);
    EXPECT_FALSE(f.image1.visible());
    EXPECT_TRUE(f.label3.text().empty() && f.label4.text().empty() && f.label5.text().empty());
    EXPECT_FALSE(f.timer3.enabled());
    EXPECT_EQ(f.label4.bounds().y, 880);  // back-to-idle leaves the positions
}

TEST_F(ReceiptDisplay, ASecondSummaryDoesNotExtendTheCount) {
    startAndSettle();
    dropReceipt("@\r\nT");  // handled at t = 2000
    clock.advance(9000);
    dropReceipt("@\r\nT2");  // handled at t = 12000
    clock.advance(4400);     // t = 16900, 14.9 s after the first
    EXPECT_EQ(state().fon, 2);
    clock.advance(200);  // t = 17100
    EXPECT_EQ(state().fon, 1);
}

TEST_F(ReceiptDisplay, SummaryWithinTheFirstSecondStartsAFreshCount) {
    startDisplay();
    drop(u"vivod.txt", "@\r\nT");
    clock.advance(1000);  // the poll at 1000 comes before Timer3's first tick
    EXPECT_EQ(form().timer3.interval(), 15000u);
    clock.advance(14900);
    EXPECT_EQ(form().label4.text(), u"T");
    clock.advance(200);
    EXPECT_EQ(form().label4.text(), u"");
}

TEST_F(ReceiptDisplay, AReceiptBeforeTimer3sFirstTickCancelsIt) {
    startDisplay();
    drop(u"vivod.txt", "A\r\nT");
    clock.advance(5000);
    EXPECT_EQ(form().label4.text(), u"T");
    EXPECT_EQ(state().fon, 2);
}

TEST_F(ReceiptDisplay, ABareMarkerBeforeTimer3sFirstTickIsFollowedByIt) {
    startDisplay();
    drop(u"vivod.txt", "@");
    clock.advance(1000);
    EXPECT_EQ(state().fon, 1);  // the tick right after it went back to idle
    EXPECT_FALSE(form().image1.visible());
}

TEST_F(ReceiptDisplay, AReceiptDuringASummaryStaysUp) {
    startAndSettle();
    dropReceipt("@\r\nS\r\nT");
    dropReceipt("B\r\nT2");
    clock.advance(30000);
    EXPECT_EQ(form().label3.text(), u"\r\nB");
    EXPECT_EQ(form().label5.text(), u"\rS");
    EXPECT_EQ(state().fon, 2);
}

TEST_F(ReceiptDisplay, AFileHeldByItsWriterWaitsForIt) {
    startAndSettle();
    drop(u"vivod.txt", "A\r\nT");
    fs.holdForWriting(u"vivod.txt", true);
    clock.advance(3000);
    // The background switch comes before the read, so it happens; nothing else does.
    EXPECT_EQ(state().fon, 2);
    EXPECT_EQ(form().label4.text(), u"");
    EXPECT_TRUE(fs.exists(u"vivod.txt"));
    fs.holdForWriting(u"vivod.txt", false);
    clock.advance(1000);
    EXPECT_EQ(form().label4.text(), u"T");
    EXPECT_FALSE(fs.exists(u"vivod.txt"));
}

TEST_F(ReceiptDisplay, UndecodableFileIsDeletedAfterTheBackgroundSwitch) {
    startAndSettle();
    dropReceipt("A\r\nT");
    clock.advance(15000);  // still the receipt
    dropReceipt("\xEF\xBB\xBF\xFF\xFE");
    EXPECT_EQ(form().label4.text(), u"T");
    EXPECT_FALSE(fs.exists(u"vivod.txt"));
}

TEST_F(ReceiptDisplay, AnUndeletableFileIsShownAgainAtEveryPoll) {
    startAndSettle();
    drop(u"vivod.txt", "A\r\nT");
    fs.forbidDeletion(u"vivod.txt", true);
    clock.advance(3000);
    EXPECT_EQ(fs.readCount(u"vivod.txt"), 3);
    EXPECT_EQ(form().label4.text(), u"T");
}

TEST_F(ReceiptDisplay, ADirectoryNamedLikeTheFileIsNeverHandled) {
    startAndSettle();
    fs.makeDirectory(u"vivod.txt");
    clock.advance(3000);
    EXPECT_EQ(state().fon, 1);
    EXPECT_EQ(fs.readCount(u"vivod.txt"), 0);
}

// Mended: a file replaced between our read and our deletion used to be deleted unseen.
TEST_F(ReceiptDisplay, ANewerFilePutInPlaceAfterTheReadIsShownNotDeleted) {
    startAndSettle();
    drop(u"vivod.txt", "A\r\nT1");
    fs.afterNextRead(u"vivod.txt", [this] { fs.putText(u"vivod.txt", "A\r\nB\r\nT2"); });
    clock.advance(1000);
    EXPECT_EQ(form().label4.text(), u"T1");
    ASSERT_TRUE(fs.exists(u"vivod.txt"));
    clock.advance(1000);
    EXPECT_EQ(form().label4.text(), u"T2");
    EXPECT_FALSE(fs.exists(u"vivod.txt"));
}

// Mended: without bg2.jpg every sale on the idle screen used to be deleted unseen.
TEST_F(ReceiptDisplay, WithoutTheSaleBackgroundTheSaleIsStillShown) {
    for (const bool undecodable : {false, true}) {
        SCOPED_TRACE(undecodable);
        if (undecodable) {
            fs.putText(u"bg2.jpg", "junk");
        } else {
            fs.erase(u"bg2.jpg");
        }
        startAndSettle();
        dropReceipt("A\r\nT");
        EXPECT_EQ(form().label4.text(), u"T");
        EXPECT_EQ(state().fon, 1);
        EXPECT_EQ(colourOf(form().image3), kIdleColour);
        EXPECT_FALSE(fs.exists(u"vivod.txt"));
        // Once bg2.jpg is back, the next file switches to it.
        fs.put(u"bg2.jpg", FakePictureDecoder::picture(kSaleColour));
        dropReceipt("A\r\nT2");
        EXPECT_EQ(state().fon, 2);
        EXPECT_EQ(colourOf(form().image3), kSaleColour);
    }
}

TEST_F(ReceiptDisplay, MissingIdleBackgroundAtTheReturnIsReportedAtEveryInterval) {
    startAndSettle();
    dropReceipt("@\r\nS\r\nT");
    fs.erase(u"bg.jpg");
    clock.advance(15000);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error");
    EXPECT_EQ(boxes.boxes[0].text,
              u"Cannot open file \"/work/bg.jpg\". No such file or directory.");
    EXPECT_EQ(state().fon, 2);
    EXPECT_EQ(form().label4.text(), u"T");
    EXPECT_TRUE(form().timer3.enabled());
    clock.advance(15000);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(ReceiptDisplay, AHugeReceiptIsShownWhole) {
    startAndSettle();
    std::string file;
    for (int i = 0; i < 100000; ++i) {
        file += "item " + std::to_string(i) + "\r\n";
    }
    file += "TOTAL";
    dropReceipt(file);
    EXPECT_EQ(form().label4.text(), u"TOTAL");
    EXPECT_EQ(std::count(form().label3.text().begin(), form().label3.text().end(), u'\n'), 100000);
}

}  // namespace
}  // namespace cd::test
