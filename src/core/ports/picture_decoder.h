#pragma once

#include <memory>
#include <optional>

#include "core/framework/bitmap.h"
#include "core/framework/bytes.h"
#include "core/framework/geometry.h"

namespace cd {

// Turns the bytes of a picture file into pixels; the format is recognised from the content.
class PictureDecoder {
  public:
    virtual ~PictureDecoder() = default;
    // First frame only, scaled down (aspect kept) to fit maxSize; shownAt is the size it will be
    // drawn at, a hint that lets a decoder decode smaller (never below shownAt). Empty when the
    // content is not a picture it can decode or would need unbounded memory. Never throws.
    virtual std::optional<Bitmap> decode(const Bytes& bytes, Size maxSize, Size shownAt) = 0;
};

}  // namespace cd
