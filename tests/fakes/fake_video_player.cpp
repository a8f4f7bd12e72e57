#include "fakes/fake_video_player.h"

#include <algorithm>

#include "core/framework/errors.h"

namespace cd::test {

void FakeVideoPlayer::addVideo(const std::u16string& path, std::int64_t duration, Size size) {
    clips_[path] = Clip{duration, size, true};
}

void FakeVideoPlayer::addUnplayable(const std::u16string& path) {
    clips_[path] = Clip{0, {}, false};
}

void FakeVideoPlayer::open(const std::u16string& path) {
    log("player.open");
    opened_ = false;
    playing_ = false;
    const auto it = clips_.find(path);
    if (it == clips_.end()) {
        throw mediaError(u"File not found");
    }
    if (!it->second.playable) {
        const auto slash = path.find_last_of(u"\\/");
        throw mediaError(u"Unsupported media file " +
                         (slash == std::u16string::npos ? path : path.substr(slash + 1)));
    }
    opened_ = true;
    duration_ = it->second.duration;
    size_ = it->second.size;
    base_ = 0;
}

void FakeVideoPlayer::play() {
    log("player.play");
    ++playCalls;
    if (!opened_ || playing_) {
        return;
    }
    playing_ = true;
    startedMs_ = clock_.nowMs();
}

void FakeVideoPlayer::stop() {
    log("player.stop");
    ++stopCalls;
    if (!opened_ || !playing_) {
        return;
    }
    base_ = position();
    playing_ = false;
}

void FakeVideoPlayer::setPosition(std::int64_t position) {
    ++seekCalls;
    if (!opened_) {
        return;
    }
    base_ = std::clamp<std::int64_t>(position, 0, duration_);
    startedMs_ = clock_.nowMs();
}

std::int64_t FakeVideoPlayer::position() {
    if (!opened_) {
        return 0;
    }
    if (!playing_) {
        return base_;
    }
    return std::min(duration_, base_ + (clock_.nowMs() - startedMs_) * 10'000);
}

}  // namespace cd::test
