#pragma once

#include "core/ports/video_player.h"

namespace cd::windows {

// The video player of a build without video playback: every file fails to open as one that
// cannot be played ("File not found" when it is missing), so Video = 1 ends the start-up with
// the fatal report, as an unplayable 1.AVI does. Without a file the other calls do nothing.
class NoVideoPlayer final : public cd::VideoPlayer {
  public:
    void open(const std::u16string& path) override;
    void play() override {}
    void stop() override {}
    void setPosition(std::int64_t) override {}
    std::int64_t position() override { return 0; }
    std::int64_t duration() override { return 0; }
    Size videoSize() override { return {}; }
};

}  // namespace cd::windows
