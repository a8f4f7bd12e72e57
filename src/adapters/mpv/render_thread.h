#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "adapters/mpv/frame_pool.h"
#include "adapters/mpv/mpv_library.h"

namespace cd::mpv {

// Renders libmpv's video into memory on a thread of its own. libmpv's core waits for this thread
// when it hands over a frame, so the thread renders whenever an update is flagged and makes no
// mpv call other than the render API's (anything else could wait for the core: a deadlock).
//
// Frames are published only while accepting: between beginLoad() and accept() a new file is
// loading, and whatever is rendered then may still be the previous file's picture.
class RenderThread {
  public:
    // onPublished runs on the render thread after each published frame; it may only post.
    RenderThread(const MpvLibrary& api, mpv_render_context* context,
                 std::function<void()> onPublished);
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // For libmpv's update callback (any thread).
    void flagUpdate();
    // Ends the thread and waits for it; before mpv_render_context_free.
    void stop();

    // Size frames are rendered at; empty: the video's own size.
    void setTargetSize(QSize size);
    // The video's own size, used while no target size is set.
    void setVideoSize(QSize size);
    // Drops the current frame and publishes nothing until accept().
    void beginLoad();
    // The new file's first frame is in libmpv: render it again and publish from now on.
    void accept();
    // The newest published frame; null while loading or before the first one.
    QImage latestFrame() const;
    // Frames published since the last beginLoad().
    std::uint64_t publishedCount() const;

  private:
    void run();
    QSize renderSizeLocked() const;
    // Renders one frame; a failure (no memory for the frame, say) drops it and is logged.
    void renderBarred(QSize size, std::uint64_t epoch);
    void render(QSize size, std::uint64_t epoch);

    const MpvLibrary& api_;
    mpv_render_context* context_;
    std::function<void()> onPublished_;
    FramePool pool_;           // render thread only
    std::string lastFailure_;  // render thread only: the failure logged last

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool updateFlagged_ = false;
    bool redrawWanted_ = false;
    bool accepting_ = false;
    std::uint64_t epoch_ = 0;  // bumped by beginLoad() and accept(); stale renders are dropped
    QSize targetSize_;
    QSize videoSize_;
    QImage latest_;
    std::uint64_t published_ = 0;

    std::thread thread_;  // last: starts after everything above is set up
};

}  // namespace cd::mpv
