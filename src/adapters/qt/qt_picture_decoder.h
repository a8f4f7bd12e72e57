#pragma once

#include "core/ports/picture_decoder.h"

namespace cd::qt {

// Decodes BMP, JPEG, PNG, GIF, TIFF and ICO with Qt's image readers, recognised by content.
// A picture whose header declares more than maxSourcePixels, or whose data ends early, fails.
// JPEG XR (HD Photo) fails too: Qt has no reader for it, and libjxr aborts or crashes on damaged
// files, which would take the whole display down. Holds no state; any thread may call it.
class QtPictureDecoder final : public PictureDecoder {
  public:
    // 512 MB of 32-bit pixels: about 134 megapixels, more than any camera of today delivers.
    static constexpr long long kMaxSourcePixels = 512LL * 1024 * 1024 / 4;

    explicit QtPictureDecoder(long long maxSourcePixels = kMaxSourcePixels)
        : maxSourcePixels_(maxSourcePixels) {}

    std::optional<Bitmap> decode(const Bytes& bytes, Size maxSize, Size shownAt) override;

  private:
    long long maxSourcePixels_;
};

}  // namespace cd::qt
