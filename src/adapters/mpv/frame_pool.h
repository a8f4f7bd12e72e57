#pragma once

#include <QImage>
#include <QSize>

#include <vector>

namespace cd::mpv {

// Frame buffers for the software renderer: Format_RGB32 images whose rows start on 64-byte
// boundaries (libmpv's fast paths need that), reused once nobody else holds them so that 1080p
// playback does not allocate 8 MB per frame. Used by the render thread only.
class FramePool {
  public:
    struct Frame {
        QImage image;           // shares the buffer; copies go to the GUI thread
        unsigned char* pixels;  // where the renderer writes; valid while image lives
    };

    // A buffer of that size that no copy of an earlier frame still uses.
    Frame take(QSize size);

  private:
    std::vector<Frame> frames_;
};

// Bytes per row of an RGB32 frame of that width, rounded up to a multiple of 64.
qsizetype alignedStride(int width);

}  // namespace cd::mpv
