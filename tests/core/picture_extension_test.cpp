// Which names the display takes for pictures, and which of them it can show.
#include <gtest/gtest.h>

#include <string>

#include "core/framework/picture_loading.h"

namespace cd {
namespace {

struct ExtensionCase {
    const char* name;
    std::u16string file;
    bool taken;  // passes the extension rule of the load
    bool shown;  // of a format the display decodes
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureExtensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(PictureExtensions, TakenAndShown) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(hasPictureExtension(c.file), c.taken);
    EXPECT_EQ(hasShownPictureExtension(c.file), c.shown);
}

const ExtensionCase kCases[] = {
    {"Jpeg", u"a.jpg", true, true},
    {"JpegLongUpper", u"a.JPEG", true, true},
    {"Png", u"img2\\b.Png", true, true},
    {"Bmp", u"a.bmp", true, true},
    {"Gif", u"a.gif", true, true},
    {"Tif", u"a.tif", true, true},
    {"Tiff", u"a.TIFF", true, true},
    {"Icon", u"a.ico", true, true},
    {"HdPhoto", u"a.hdp", true, false},
    {"HdPhotoUpper", u"a.HDP", true, false},
    {"Webp", u"a.webp", false, false},
    {"NoExtension", u"hdp", false, false},
    {"ExtensionOfFolderOnly", u"x.png\\a", false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PictureExtensions, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace cd
