#pragma once

#include <QImage>
#include <QSize>

#include <functional>

namespace cd::qt {

// Frames of the idle video for the renderer. Implemented by the libmpv player.
class VideoFrames {
  public:
    virtual ~VideoFrames() = default;
    // Size (pixels) at which the renderer will draw the frame; frames are rendered at that size.
    virtual void setTargetSize(QSize size) = 0;
    // The newest complete frame (Format_RGB32), null when there is none yet. GUI thread only.
    virtual QImage latestFrame() = 0;
    // Called on the GUI thread whenever a newer frame is ready to be painted.
    virtual void setOnFrame(std::function<void()> onFrame) = 0;
};

}  // namespace cd::qt
