#include "core/framework/picture_loading.h"

#include <array>

#include "core/framework/errors.h"
#include "core/framework/text.h"

namespace cd {

bool hasPictureExtension(const std::u16string& name) {
    static constexpr std::array<std::u16string_view, 9> kExtensions = {
        u".bmp", u".jpg", u".jpeg", u".png", u".gif", u".tif", u".tiff", u".ico", u".hdp"};
    for (const auto extension : kExtensions) {
        if (endsWithIgnoringAsciiCase(name, extension)) {
            return true;
        }
    }
    return false;
}

bool hasShownPictureExtension(const std::u16string& name) {
    return hasPictureExtension(name) && !endsWithIgnoringAsciiCase(name, u".hdp");
}

void loadPicture(FileSystem& fs, PictureDecoder& decoder, PictureElement& element,
                 const std::u16string& name) {
    if (!hasPictureExtension(name)) {
        throw pictureLoadError(name);
    }
    const Bytes bytes = fs.readExclusive(name);
    const Rect& shown = element.bounds();
    auto bitmap = decoder.decode(bytes, {kLargestPictureSide, kLargestPictureSide},
                                 {shown.width, shown.height});
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) {
        throw pictureLoadError(name);
    }
    element.setPicture(std::make_shared<const Bitmap>(std::move(*bitmap)));
}

}  // namespace cd
