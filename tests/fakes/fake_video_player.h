#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/ports/scheduler.h"
#include "core/ports/video_player.h"
#include "fakes/call_log.h"

namespace cd::test {

// A player whose position follows the scheduler's clock while it plays and stops at the end,
// where it reads exactly the length, as the real player must.
class FakeVideoPlayer : public VideoPlayer {
  public:
    explicit FakeVideoPlayer(const Scheduler& clock, CallLog* log = nullptr)
        : clock_(clock), log_(log) {}

    // A playable file of that length (100-ns units) and size; a path not added is missing;
    // addUnplayable makes one that exists but cannot be played.
    void addVideo(const std::u16string& path, std::int64_t duration, Size size = {640, 480});
    void addUnplayable(const std::u16string& path);

    void open(const std::u16string& path) override;
    void play() override;
    void stop() override;
    void setPosition(std::int64_t position) override;
    std::int64_t position() override;
    std::int64_t duration() override { return opened_ ? duration_ : 0; }
    Size videoSize() override { return opened_ ? size_ : Size{}; }

    bool playing() const { return playing_; }
    int playCalls = 0;
    int stopCalls = 0;
    int seekCalls = 0;

  private:
    struct Clip {
        std::int64_t duration;
        Size size;
        bool playable;
    };
    void log(const char* what) const {
        if (log_) {
            log_->add(what);
        }
    }

    const Scheduler& clock_;
    CallLog* log_;
    std::map<std::u16string, Clip> clips_;
    bool opened_ = false;
    bool playing_ = false;
    std::int64_t duration_ = 0;
    Size size_;
    std::int64_t base_ = 0;       // position when playback last started or was set
    std::int64_t startedMs_ = 0;  // clock time of that moment
};

}  // namespace cd::test
