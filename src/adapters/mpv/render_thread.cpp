#include "adapters/mpv/render_thread.h"

#include <utility>

#include "adapters/mpv/exception_barrier.h"

namespace cd::mpv {
namespace {

// Frames rendered while no size is known are thrown away; a small one keeps libmpv going.
constexpr QSize kScratchSize(64, 64);

}  // namespace

RenderThread::RenderThread(const MpvLibrary& api, mpv_render_context* context,
                           std::function<void()> onPublished)
    : api_(api),
      context_(context),
      onPublished_(std::move(onPublished)),
      thread_([this] { runBarred("the video render thread", [this] { run(); }); }) {}

RenderThread::~RenderThread() {
    stop();
}

void RenderThread::flagUpdate() {
    {
        std::lock_guard lock(mutex_);
        updateFlagged_ = true;
    }
    wake_.notify_one();
}

void RenderThread::stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void RenderThread::setTargetSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == targetSize_) {
            return;
        }
        targetSize_ = size;
        redrawWanted_ = true;
    }
    wake_.notify_one();
}

void RenderThread::setVideoSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == videoSize_) {
            return;
        }
        videoSize_ = size;
        redrawWanted_ = redrawWanted_ || targetSize_.isEmpty();
    }
    wake_.notify_one();
}

void RenderThread::beginLoad() {
    std::lock_guard lock(mutex_);
    accepting_ = false;
    ++epoch_;
    latest_ = QImage();
    published_ = 0;
}

void RenderThread::accept() {
    {
        std::lock_guard lock(mutex_);
        accepting_ = true;
        ++epoch_;
        redrawWanted_ = true;
    }
    wake_.notify_one();
}

QImage RenderThread::latestFrame() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

std::uint64_t RenderThread::publishedCount() const {
    std::lock_guard lock(mutex_);
    return published_;
}

QSize RenderThread::renderSizeLocked() const {
    if (!targetSize_.isEmpty()) {
        return targetSize_;
    }
    return videoSize_;
}

void RenderThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || updateFlagged_ || redrawWanted_; });
        if (quit_) {
            return;
        }
        const bool updated = std::exchange(updateFlagged_, false);
        bool wanted = std::exchange(redrawWanted_, false);
        const QSize size = renderSizeLocked();
        const std::uint64_t epoch = epoch_;
        lock.unlock();
        if (updated) {
            wanted |= (api_.renderContextUpdate(context_) & MPV_RENDER_UPDATE_FRAME) != 0;
        }
        if (wanted) {
            renderBarred(size, epoch);
        }
        lock.lock();
    }
}

void RenderThread::renderBarred(QSize size, std::uint64_t epoch) {
    try {
        render(size, epoch);
        lastFailure_.clear();
    } catch (...) {
        // The frame is dropped; the next update renders again. Told once while it lasts.
        std::string failure = currentFailureText();
        if (failure != lastFailure_) {
            logBarredFailure("rendering a video frame");
            lastFailure_ = std::move(failure);
        }
    }
}

void RenderThread::render(QSize size, std::uint64_t epoch) {
    const bool known = !size.isEmpty();
    FramePool::Frame frame = pool_.take(known ? size : kScratchSize);
    int sizeParam[2] = {frame.image.width(), frame.image.height()};
    auto stride = static_cast<std::size_t>(frame.image.bytesPerLine());
    char format[] = "bgr0";
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, sizeParam}, {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, frame.pixels},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (api_.renderContextRender(context_, params) < 0 || !known) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (!accepting_ || epoch != epoch_) {
            return;
        }
        latest_ = frame.image;
        ++published_;
    }
    onPublished_();
}

}  // namespace cd::mpv
