#include <gtest/gtest.h>

#include "display_fixture.h"

namespace cd::test {
namespace {

constexpr std::uint32_t kA = 0xFFAA0000, kC = 0xFF0000CC;

class SlideshowFaults : public DisplayFixture {
  protected:
    std::uint32_t sideAfter(std::int64_t ms) {
        clock.advance(ms);
        return colourOf(form().sidePicture);
    }
};

// A picture that cannot be loaded (gone, garbage, not a picture) is reported and passed over:
// the pictures after it still come in their turn.
TEST_F(SlideshowFaults, APictureThatCannotBeLoadedIsReportedAndSkipped) {
    struct Case {
        const char* name;
        std::function<void(MemoryFileSystem&)> spoil;
        std::u16string report;
    };
    const Case cases[] = {
        {"deleted after start-up", [](MemoryFileSystem& files) { files.erase(u"img\\b.jpg"); },
         u"Cannot open file \"/work/img\\b.jpg\". No such file or directory."},
        {"garbage content",
         [](MemoryFileSystem& files) { files.putText(u"img\\b.jpg", "garbage"); },
         u"Loading bitmap failed (img\\b.jpg)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        fs.put(u"img\\a.jpg", FakePictureDecoder::picture(kA));
        fs.put(u"img\\b.jpg", FakePictureDecoder::picture(0xFF00BB00));
        fs.put(u"img\\c.jpg", FakePictureDecoder::picture(kC));
        writeSettings({.slideSeconds = 1, .showAds = 1});
        startDisplay();
        c.spoil(fs);
        EXPECT_EQ(sideAfter(1000), kA);
        EXPECT_EQ(sideAfter(1000), kA);  // b fails: a stays on screen
        EXPECT_EQ(sideAfter(1000), kC);
        EXPECT_EQ(sideAfter(1000), kC);  // the extra tick after the last
        EXPECT_EQ(sideAfter(1000), kA);  // round again
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, u"Error");
        EXPECT_EQ(boxes.boxes[0].text, c.report);
        EXPECT_EQ(sideAfter(2000), kC);  // b is tried once a round
        EXPECT_EQ(boxes.boxes.size(), 2u);
    }
}

// While the box of a failing picture is open, the slideshow goes on behind it and a repeat of
// the same failure (once a round) counts in that box.
TEST_F(SlideshowFaults, TheSlideshowGoesOnBehindTheOpenBox) {
    fs.put(u"img\\a.jpg", FakePictureDecoder::picture(kA));
    fs.putText(u"img\\b.jpg", "garbage");
    fs.put(u"img\\c.jpg", FakePictureDecoder::picture(kC));
    writeSettings({.slideSeconds = 1, .showAds = 1});
    startDisplay();
    std::vector<std::uint32_t> seenWhileOpen;
    int nested = 0;
    boxes.whileOpen = [&] {
        if (nested++ == 0) {
            for (int tick = 0; tick < 4; ++tick) {
                seenWhileOpen.push_back(sideAfter(1000));
            }
        }
    };
    clock.advance(2000);
    EXPECT_EQ(seenWhileOpen, (std::vector<std::uint32_t>{kC, kC, kA, kA}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"Loading bitmap failed (img\\b.jpg).\r\n\r\n(2 times)");
}

}  // namespace
}  // namespace cd::test
