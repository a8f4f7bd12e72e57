#include "adapters/qt/qt_picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <exception>
#include <span>

#include "core/framework/picture_completeness.h"

namespace cd::qt {

namespace {

// Qt refuses any single image allocation above this; it matches kMaxSourcePixels.
constexpr int kAllocationLimitMegabytes = 512;

// The formats a picture file may hold, most common first. Qt's other readers (TGA, WBMP, PPM,
// XPM, SVG, ...) are left out on purpose: some recognise almost any bytes.
constexpr std::array<const char*, 6> kFormats = {"jpeg", "png", "gif", "bmp", "tiff", "ico"};

QByteArray recogniseFormat(QByteArray& data) {
    for (const char* format : kFormats) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);  // else canRead() answers for any format
        if (reader.canRead()) {
            return format;
        }
    }
    return {};
}

bool dataIsComplete(const QByteArray& format, std::span<const std::uint8_t> data) {
    if (format == "jpeg") {
        return jpegReachesEnd(data);
    }
    if (format == "gif") {
        return gifHoldsFirstFrame(data);
    }
    if (format == "bmp") {
        return bmpHoldsAllRows(data);
    }
    return true;  // the other readers fail by themselves on a cut-off file
}

// Smallest size with source's aspect ratio that covers shownAt in both directions (sides rounded
// up), but never more than fit, the size that fits the largest bitmap.
QSize coverWithin(QSize source, Size shownAt, QSize fit) {
    if (shownAt.width <= 0 || shownAt.height <= 0) {
        return fit;
    }
    const long long w = source.width();
    const long long h = source.height();
    QSize cover;
    if (shownAt.width * h >= shownAt.height * w) {
        cover = {shownAt.width, static_cast<int>((h * shownAt.width + w - 1) / w)};
    } else {
        cover = {static_cast<int>((w * shownAt.height + h - 1) / h), shownAt.height};
    }
    return cover.width() < fit.width() && cover.height() < fit.height() ? cover : fit;
}

Bitmap toBitmap(const QImage& image) {
    Bitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    const auto width = static_cast<std::size_t>(bitmap.width);
    bitmap.pixels.reserve(width * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        bitmap.pixels.insert(bitmap.pixels.end(), row, row + width);
    }
    return bitmap;
}

std::optional<Bitmap> decodeOrEmpty(const Bytes& bytes, Size maxSize, Size shownAt,
                                    long long maxSourcePixels) {
    if (bytes.empty() || maxSize.width <= 0 || maxSize.height <= 0) {
        return std::nullopt;
    }
    // Read in place: the QByteArray does not own the bytes and the buffer is read-only.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    const QByteArray format = recogniseFormat(data);
    if (format.isEmpty()) {
        return std::nullopt;
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    reader.setAutoTransform(false);  // pixels as stored, whatever an orientation tag says

    // The header's size, before any pixel is allocated: a small file may declare a huge picture.
    const QSize declared = reader.size();
    if (declared.isEmpty() ||
        static_cast<long long>(declared.width()) * declared.height() > maxSourcePixels) {
        return std::nullopt;
    }
    if (!dataIsComplete(format, bytes)) {
        return std::nullopt;
    }
    const Size fitted = fitInside({declared.width(), declared.height()}, maxSize);
    const QSize fit(fitted.width, fitted.height);
    // libjpeg can decode at k/8 of the size for a fraction of the full cost (Qt takes the step
    // at or above the size asked for and smooth-scales the rest). The other readers would decode
    // in full and scale afterwards, which saves nothing here.
    if (format == "jpeg") {
        const QSize wanted = coverWithin(declared, shownAt, fit);
        if (wanted != declared) {
            reader.setScaledSize(wanted);
        }
    }

    QImage image;
    // A reader that fails may still leave the rows it got in image: never show those.
    if (!reader.read(&image) || image.isNull()) {
        return std::nullopt;
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull() && (image.width() > maxSize.width || image.height() > maxSize.height)) {
        const Size scaled = fitInside({image.width(), image.height()}, maxSize);
        image = image.scaled(QSize(scaled.width, scaled.height), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    if (image.isNull()) {
        return std::nullopt;
    }
    return toBitmap(image);
}

}  // namespace

std::optional<Bitmap> QtPictureDecoder::decode(const Bytes& bytes, Size maxSize, Size shownAt) {
    try {
        return decodeOrEmpty(bytes, maxSize, shownAt, maxSourcePixels_);
    } catch (const std::exception&) {  // out of memory while copying or scaling
        return std::nullopt;
    }
}

}  // namespace cd::qt
