#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <unordered_map>

#include "adapters/qt/video_frames.h"
#include "core/framework/form.h"

namespace cd::qt {

// Paints the element tree in its order of drawing, visible elements only: pictures stretched
// over their rectangles, label texts, and the video frame inside its surface. Decides nothing
// about what is shown: that is the core's.
class FormRenderer {
  public:
    // The idle video's own size (0 x 0 while unknown), which places the picture inside the
    // surface; without it the size of the newest frame is used.
    void setVideoSize(std::function<Size()> videoSize) { videoSize_ = std::move(videoSize); }

    // Paints what of form lies in dirty (window coordinates); frames may be null.
    void paint(QPainter& painter, const Form& form, const QRect& dirty, VideoFrames* frames);

    // Where the last video frame went (window coordinates); empty when none was placed.
    QRect lastVideoRect() const { return videoRect_; }

  private:
    // A picture scaled once to its element's size, so a repaint only copies pixels.
    struct ScaledPicture {
        std::weak_ptr<const Bitmap> source;
        QSize size;
        qreal devicePixelRatio = 1;
        QPixmap pixmap;
    };

    void paintPicture(QPainter& painter, const PictureElement& element, const QRect& rect);
    void paintVideo(QPainter& painter, const QRect& rect, VideoFrames& frames);
    void forgetRemoved(const Form& form);

    std::function<Size()> videoSize_;
    std::unordered_map<const Element*, ScaledPicture> pictures_;
    QSize targetSize_;
    QRect videoRect_;
};

}  // namespace cd::qt
