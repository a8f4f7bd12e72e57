#pragma once

#include <functional>
#include <memory>

#include "adapters/mpv/mpv_library.h"
#include "adapters/mpv/render_thread.h"

namespace cd::mpv {

// libmpv started for the player: its core with our options and observed properties, the software
// render context and the render thread. The first one created in a process loads libmpv.
class MpvSession {
  public:
    // Ids of the properties observed, as reply_userdata of their change events.
    enum Observed : std::uint64_t { kEofReached = 1, kDuration, kVideoWidth, kVideoHeight };

    // onWakeup(wakeupData) is libmpv's wake-up callback (any thread; it may only post);
    // onFramePublished is the render thread's. Throws std::runtime_error saying why libmpv
    // could not be loaded or started.
    MpvSession(void (*onWakeup)(void*), void* wakeupData, std::function<void()> onFramePublished);
    // Ends the callbacks, the render thread, the render context and the core, in that order.
    ~MpvSession();
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    const MpvLibrary& api() const { return api_; }
    mpv_handle* handle() const { return handle_.get(); }
    RenderThread& renderThread() const { return *renderThread_; }

  private:
    const MpvLibrary& api_;
    // Destroyed from the bottom up, which is the order libmpv requires (also when the
    // constructor fails half-way).
    std::unique_ptr<mpv_handle, decltype(MpvLibrary::terminateDestroy)> handle_;
    std::unique_ptr<mpv_render_context, decltype(MpvLibrary::renderContextFree)> renderContext_;
    std::unique_ptr<RenderThread> renderThread_;
};

}  // namespace cd::mpv
