#include "adapters/qt/form_renderer.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

#include "adapters/qt/label_painter.h"
#include "adapters/qt/qt_geometry.h"

namespace cd::qt {
namespace {

// Larger scaled copies are not kept: such a picture is drawn transformed at each paint, which
// touches only its visible part.
constexpr int kLargestCachedSide = 8192;
constexpr qint64 kLargestCachedArea = qint64{4096} * 4096;

// The bitmap's pixels as a QImage, without copying them; null when the bitmap is malformed.
QImage wrap(const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > (1 << 15) ||
        bitmap.height > (1 << 15) ||
        bitmap.pixels.size() <
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return {};
    }
    return {reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
            static_cast<qsizetype>(bitmap.width) * 4, QImage::Format_ARGB32_Premultiplied};
}

QSize devicePixels(const QSize& size, qreal ratio) {
    return {static_cast<int>(std::lround(size.width() * ratio)),
            static_cast<int>(std::lround(size.height() * ratio))};
}

}  // namespace

void FormRenderer::paint(QPainter& painter, const Form& form, const QRect& dirty,
                         VideoFrames* frames) {
    forgetRemoved(form);
    for (const Element* element : form.elements()) {
        if (!element->visible()) {
            continue;
        }
        const QRect rect = toQRect(element->bounds());
        if (rect.isEmpty() || !rect.intersects(dirty)) {
            continue;
        }
        painter.save();
        painter.setClipRect(rect.intersected(dirty), Qt::IntersectClip);
        if (const auto* picture = dynamic_cast<const PictureElement*>(element)) {
            paintPicture(painter, *picture, rect);
        } else if (const auto* label = dynamic_cast<const LabelElement*>(element)) {
            paintLabelText(painter, rect, label->text(), label->textSettings());
        } else if (dynamic_cast<const VideoSurfaceElement*>(element) != nullptr && frames) {
            paintVideo(painter, rect, *frames);
        }
        painter.restore();
    }
}

void FormRenderer::paintPicture(QPainter& painter, const PictureElement& element,
                                const QRect& rect) {
    const std::shared_ptr<const Bitmap>& picture = element.picture();
    if (!picture) {
        return;
    }
    const QImage image = wrap(*picture);
    if (image.isNull()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = devicePixels(rect.size(), ratio);
    // A picture already at the size it is shown needs no scaled copy: that would only double
    // the memory of a full-screen background.
    const bool alreadyAtSize = image.size() == size && ratio == 1.0;
    if (alreadyAtSize || size.isEmpty() || size.width() > kLargestCachedSide ||
        size.height() > kLargestCachedSide ||
        qint64{size.width()} * size.height() > kLargestCachedArea) {
        pictures_.erase(&element);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, image);
        return;
    }
    ScaledPicture& scaled = pictures_[&element];
    if (scaled.source.lock() != picture || scaled.size != size ||
        scaled.devicePixelRatio != ratio) {
        QPixmap pixmap =
            QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        scaled = {picture, size, ratio, std::move(pixmap)};
    }
    painter.drawPixmap(rect.topLeft(), scaled.pixmap);
}

void FormRenderer::paintVideo(QPainter& painter, const QRect& rect, VideoFrames& frames) {
    const QImage frame = frames.latestFrame();
    Size video = videoSize_ ? videoSize_() : Size{};
    if ((video.width <= 0 || video.height <= 0) && !frame.isNull()) {
        video = {frame.width(), frame.height()};
    }
    if (video.width <= 0 || video.height <= 0) {
        videoRect_ = {};
        return;
    }
    videoRect_ = toQRect(videoPictureRect(toRect(rect), video));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Frames are rendered at the size they are drawn at, so drawing them is a plain copy.
    const QSize target = devicePixels(videoRect_.size(), ratio);
    if (target != targetSize_ && !target.isEmpty()) {
        targetSize_ = target;
        frames.setTargetSize(target);
    }
    if (frame.isNull() || videoRect_.isEmpty()) {
        return;
    }
    if (frame.size() != target) {
        // A frame of the previous size until the player catches up.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(videoRect_, frame);
}

void FormRenderer::forgetRemoved(const Form& form) {
    if (pictures_.empty()) {
        return;
    }
    const auto& elements = form.elements();
    std::erase_if(pictures_, [&](const auto& entry) {
        return std::find(elements.begin(), elements.end(), entry.first) == elements.end();
    });
}

}  // namespace cd::qt
