#include <gtest/gtest.h>

#include "core/framework/errors.h"
#include "display_fixture.h"

namespace cd::test {
namespace {

using Calls = std::vector<std::string>;

class StartupTest : public DisplayFixture {};

TEST_F(StartupTest, StepsRunInTheirOrder) {
    screens = FakeScreens({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
    writeSettings({.intervalFile = 5, .reklama = 1, .video = 1});
    player.addVideo(u"1.AVI", 100'000'000);
    fs.log = &log;
    startDisplay();
    EXPECT_EQ(log.calls, (Calls{"read Settings.ini", "window.left=1920", "window.height=1023",
                                "window.width=1279", "picture bg.jpg", "list img",
                                "window.hideFromTaskbar", "player.open", "player.play"}));
}

TEST_F(StartupTest, EndsInTheDesignedIdleState) {
    writeSettings({.intervalFile = 5,
                   .sizeText = 30,
                   .sizeItogo = 40,
                   .reklama = 1,
                   .nameFont = u"Liberation Sans"});
    startDisplay();
    Form1& f = form();
    EXPECT_EQ(state().fon, 1);
    EXPECT_EQ(colourOf(f.image3), kIdleColour);
    EXPECT_EQ(f.image3.bounds(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(f.mediaPlayerControl1.bounds(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(f.form.panelSize(), (Size{1920, 1080}));
    EXPECT_TRUE(window.offTaskbar);
    EXPECT_FALSE(f.label3.styledSettings());
    EXPECT_FALSE(f.label5.styledSettings());
    EXPECT_TRUE(f.timer1.enabled());
    EXPECT_EQ(f.timer1.interval(), 5000u);
    EXPECT_TRUE(f.timer2.enabled());
    EXPECT_TRUE(f.timer3.enabled());
    EXPECT_EQ(f.timer3.interval(), 1000u);
    EXPECT_FALSE(f.timer4.enabled());
    EXPECT_TRUE(f.timer5.enabled());
    EXPECT_EQ(state().sostVideo, 0);
    EXPECT_TRUE(f.memo.lines().empty());
    EXPECT_TRUE(f.label3.text().empty() && f.label4.text().empty() && f.label5.text().empty());
}

TEST_F(StartupTest, MissingSettingsStillStartsWithTheDisplaysSize) {
    screens = FakeScreens({{0, 0, 1366, 768}});
    startDisplay();
    EXPECT_EQ(state().wid, 1366);
    EXPECT_EQ(state().hig, 768);
    EXPECT_EQ(form().label3.textSettings().size, 1);
    EXPECT_EQ(form().label3.textSettings().family, std::u16string());
    EXPECT_FALSE(form().image1.visible());
    EXPECT_TRUE(boxes.boxes.empty());
}

struct StartFailure {
    const char* name;
    std::function<void(DisplayFixture&)> arrange;
    std::u16string message;
    bool offTaskbar;  // how far the sequence got
    bool listed;
};

class StartupFailureTest : public DisplayFixture {
  protected:
    void expectFailure(const std::u16string& message) {
        try {
            startDisplay();
            FAIL() << "start-up did not fail";
        } catch (const DisplayError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
};

TEST_F(StartupFailureTest, MissingBackgroundEndsTheSequenceBeforeTheSlideshowAndStart) {
    fs.erase(u"bg.jpg");
    fs.log = &log;
    writeSettings({.intervalFile = 5, .video = 1});
    player.addVideo(u"1.AVI", 1);
    expectFailure(u"Cannot open file \"/work/bg.jpg\". No such file or directory");
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "list img"), 0);
    EXPECT_FALSE(window.offTaskbar);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "player.open"), 0);
    EXPECT_TRUE(form().label3.styledSettings());
    EXPECT_EQ(form().timer1.interval(), 1000u);
    EXPECT_EQ(state().fon, 0);
}

TEST_F(StartupFailureTest, UndecodableBackgroundFailsAsABitmap) {
    fs.putText(u"bg.jpg", "not a picture");
    expectFailure(u"Loading bitmap failed (bg.jpg).");
}

TEST_F(StartupFailureTest, VideoThatCannotOpenSkipsTheRestOfStart) {
    struct Case {
        const char* name;
        bool present;
        std::u16string message;
    };
    for (const Case& c : {Case{"missing", false, u"File not found"},
                          Case{"unplayable", true, u"Unsupported media file 1.AVI"}}) {
        SCOPED_TRACE(c.name);
        FakeVideoPlayer localPlayer(clock);
        if (c.present) {
            localPlayer.addUnplayable(u"1.AVI");
        }
        writeSettings({.intervalFile = 5, .sizeText = 30, .reklama = 1, .video = 1});
        CustomerDisplay d(Ports{clock, fs, ansi, decoder, localPlayer, screens, window}, reporter);
        try {
            d.FormShow();
            ADD_FAILURE() << "start-up did not fail";
        } catch (const DisplayError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(window.offTaskbar);  // the taskbar step came first
        EXPECT_EQ(d.state().sostVideo, 0);
        EXPECT_FALSE(d.form1().timer4.enabled());
        EXPECT_TRUE(d.form1().label3.styledSettings());
        EXPECT_EQ(d.form1().label3.textSettings().size, 12);
        EXPECT_EQ(d.form1().timer1.interval(), 1000u);
        EXPECT_EQ(d.form1().label3.bounds(), (Rect{344, 16, 120, 16}));
        EXPECT_EQ(d.state().fon, 0);
    }
}

TEST_F(StartupTest, FirstTicksComeAfterStartEvenWhenItTookLonger) {
    writeSettings({.intervalFile = 1});
    fs.put(u"img\\a.jpg", FakePictureDecoder::picture(0xFF00FF00));
    // A slow decoder: the start-up sequence keeps the thread busy for 3.5 s.
    struct SlowDecoder : FakePictureDecoder {
        VirtualScheduler* clock = nullptr;
        std::optional<Bitmap> decode(const Bytes& b, Size m, Size s) override {
            clock->spend(3500);
            return FakePictureDecoder::decode(b, m, s);
        }
    } slow;
    slow.clock = &clock;
    display = std::make_unique<CustomerDisplay>(
        Ports{clock, fs, ansi, slow, player, screens, window}, reporter);
    form().label3.setText(u"before");
    display->FormShow();
    EXPECT_EQ(form().label3.text(), u"before");  // nothing ran inside the sequence
    clock.advance(0);
    // Timer3's overdue first tick ran once, after the sequence: back to the idle screen.
    EXPECT_EQ(form().label3.text(), u"");
    EXPECT_FALSE(form().timer3.enabled());
}

}  // namespace
}  // namespace cd::test
