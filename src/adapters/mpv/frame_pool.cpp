#include "adapters/mpv/frame_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace cd::mpv {
namespace {

constexpr std::size_t kAlignment = 64;
// Enough for the frame on screen, the one being rendered and one in flight to the GUI thread.
constexpr std::size_t kKeptFrames = 4;

void freePixels(void* pixels) {
    std::free(pixels);
}

FramePool::Frame allocate(QSize size) {
    const qsizetype stride = alignedStride(size.width());
    const auto bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height());
    auto* pixels = static_cast<unsigned char*>(std::aligned_alloc(kAlignment, bytes));
    if (pixels == nullptr) {
        throw std::bad_alloc();
    }
    QImage image(pixels, size.width(), size.height(), stride, QImage::Format_RGB32, freePixels,
                 pixels);
    return {image, pixels};
}

}  // namespace

qsizetype alignedStride(int width) {
    const auto bytes = static_cast<qsizetype>(width) * 4;
    const auto alignment = static_cast<qsizetype>(kAlignment);
    return (bytes + alignment - 1) / alignment * alignment;
}

FramePool::Frame FramePool::take(QSize size) {
    std::erase_if(frames_, [size](const Frame& f) { return f.image.size() != size; });
    for (const Frame& f : frames_) {
        if (f.image.isDetached()) {
            // The last other holder released it on the GUI thread; see its writes as done.
            std::atomic_thread_fence(std::memory_order_acquire);
            return f;
        }
    }
    Frame fresh = allocate(size);
    if (frames_.size() < kKeptFrames) {
        frames_.push_back(fresh);
    }
    return fresh;
}

}  // namespace cd::mpv
