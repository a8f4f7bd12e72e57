#pragma once

#include <QObject>
#include <QSize>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "adapters/mpv/wake_signal.h"
#include "adapters/qt/video_frames.h"
#include "core/ports/video_player.h"

struct mpv_handle;
struct mpv_event;

namespace cd::mpv {

class MpvSession;
struct MpvLibrary;

// The idle video's player on libmpv. Create, use and destroy it on the GUI thread, after the
// QApplication and after setlocale(LC_NUMERIC, "C") (libmpv refuses to start otherwise).
//
// libmpv decodes and keeps time on threads of its own; frames are rendered in software on the
// render thread and announced to the GUI thread; libmpv's events are read on the GUI thread.
// open() waits until the first frame is rendered: a file counts as playable only when libmpv
// decodes a video frame from it (so a file with sound only, or with a video codec libmpv does not
// know, is "Unsupported media file").
//
// libmpv is loaded and started at the first open() of a file that exists, so that a display
// without a video costs nothing for it; until then there is no file and no frame.
//
// VideoFrames: frames come at the target size, or at the video's own size while none is set.
class MpvVideoPlayer final : public cd::VideoPlayer, public cd::qt::VideoFrames {
  public:
    // openTimeout bounds how long open() waits for a file to load: a hang must not hang start-up.
    explicit MpvVideoPlayer(std::chrono::milliseconds openTimeout = std::chrono::seconds(10));
    ~MpvVideoPlayer() override;
    MpvVideoPlayer(const MpvVideoPlayer&) = delete;
    MpvVideoPlayer& operator=(const MpvVideoPlayer&) = delete;

    // Besides the port's errors: mediaError("The video player (libmpv) could not be started:
    // <why>") when libmpv is missing, of an incompatible version or fails to start (the next
    // open tries again).
    void open(const std::u16string& path) override;
    void play() override;
    void stop() override;
    void setPosition(std::int64_t position) override;
    std::int64_t position() override;
    std::int64_t duration() override;
    Size videoSize() override;

    void setTargetSize(QSize size) override;
    QImage latestFrame() override;
    void setOnFrame(std::function<void()> onFrame) override;

  private:
    struct Load;

    void start();
    const MpvLibrary& api() const;
    mpv_handle* handle() const;
    static void onWakeup(void* self);
    void onFramePublished();
    void drainEvents(Load* load);
    void handleEvent(const mpv_event& event, Load* load);
    void handleRestartOfLoad(Load& load);
    void forgetFile();
    bool eofReachedNow();
    bool seekPending();
    void setPaused(bool paused);

    const std::chrono::milliseconds openTimeout_;
    // Declared before the session: callbacks that post here stop before these go.
    WakeSignal wake_;
    QObject guiContext_;  // queued calls to the GUI thread; dropped when it goes
    std::atomic<bool> drainPosted_{false};
    std::atomic<bool> framePosted_{false};
    std::function<void()> onFrame_;
    QSize targetSize_;  // kept for the render thread while libmpv is not started

    std::unique_ptr<MpvSession> session_;  // null until the first file is opened

    // GUI thread only.
    bool everLoaded_ = false;
    bool hasFile_ = false;
    bool eofHold_ = false;  // position reads the length: the end was reached
    // A seek asked for and not yet carried out: libmpv still reports the old position then.
    struct PendingSeek {
        std::int64_t target = 0;
        WakeSignal::Clock::time_point givenUp;  // in case libmpv never reports it done
    };
    std::optional<PendingSeek> pendingSeek_;
    std::int64_t duration_ = 0;
    Size videoSize_;
};

}  // namespace cd::mpv
