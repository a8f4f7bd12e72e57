#include "adapters/mpv/mpv_video_player.h"

#include <QMetaObject>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "adapters/mpv/exception_barrier.h"
#include "adapters/mpv/media_time.h"
#include "adapters/mpv/mpv_library.h"
#include "adapters/mpv/mpv_session.h"
#include "core/framework/errors.h"

namespace cd::mpv {
namespace {

// Until libmpv reports a seek done, the position reads its target and the end is not looked for
// (eof-reached still reads true for a moment after a seek away from the end).
constexpr auto kSeekGivenUpAfter = std::chrono::seconds(2);

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string secondsText(std::int64_t units) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), unitsToSeconds(units));
    return {buffer.data(), result.ptr};
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

// What open() learns while it waits for its file.
struct MpvVideoPlayer::Load {
    std::int64_t entryId = -1;  // libmpv's playlist entry of this load; -1 until known
    bool started = false;
    bool loaded = false;
    bool accepted = false;  // the first frame is in libmpv, being rendered
    bool failed = false;
};

MpvVideoPlayer::MpvVideoPlayer(std::chrono::milliseconds openTimeout) : openTimeout_(openTimeout) {}

MpvVideoPlayer::~MpvVideoPlayer() = default;

void MpvVideoPlayer::start() {
    try {
        session_ = std::make_unique<MpvSession>(&MpvVideoPlayer::onWakeup, this,
                                                [this] { onFramePublished(); });
    } catch (const std::runtime_error& failure) {
        // Not the file's fault: the program's installation lacks or breaks libmpv.
        throw mediaError(u"The video player (libmpv) could not be started: " +
                         QString::fromUtf8(failure.what()).toStdU16String());
    }
    session_->renderThread().setTargetSize(targetSize_);
}

const MpvLibrary& MpvVideoPlayer::api() const {
    return session_->api();
}

mpv_handle* MpvVideoPlayer::handle() const {
    return session_->handle();
}

void MpvVideoPlayer::onWakeup(void* self) {
    auto* player = static_cast<MpvVideoPlayer*>(self);
    const bool posted = runBarred("libmpv's wake-up callback", [player] {
        player->wake_.notify();
        if (!player->drainPosted_.exchange(true)) {
            QMetaObject::invokeMethod(
                &player->guiContext_,
                [player] {
                    player->drainPosted_ = false;
                    player->drainEvents(nullptr);
                },
                Qt::QueuedConnection);
        }
    });
    if (!posted) {
        player->drainPosted_ = false;  // the next wake-up posts again
    }
}

void MpvVideoPlayer::onFramePublished() {
    // Runs on the render thread, inside its barrier.
    wake_.notify();
    if (!framePosted_.exchange(true)) {
        try {
            QMetaObject::invokeMethod(
                &guiContext_,
                [this] {
                    framePosted_ = false;
                    if (onFrame_) {
                        onFrame_();
                    }
                },
                Qt::QueuedConnection);
        } catch (...) {
            framePosted_ = false;  // the next frame posts again
            throw;
        }
    }
}

void MpvVideoPlayer::open(const std::u16string& path) {
    forgetFile();
    if (everLoaded_) {
        // The earlier file closes even when this one turns out missing.
        const char* stop[] = {"stop", nullptr};
        api().command(handle(), stop);
    }
    const std::filesystem::path file(path);
    if (!fileExists(file)) {
        throw mediaError(u"File not found");
    }
    const auto unsupported = [&file] {
        return mediaError(u"Unsupported media file " + file.filename().u16string());
    };

    if (!session_) {
        start();
    }
    everLoaded_ = true;
    setPaused(true);
    const std::string target = utf8(std::filesystem::absolute(file));
    const char* load[] = {"loadfile", target.c_str(), "replace", nullptr};
    mpv_node result{};
    if (api().commandRet(handle(), load, &result) < 0) {
        throw unsupported();
    }
    Load state;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node& value = result.u.list->values[i];
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                value.format == MPV_FORMAT_INT64) {
                state.entryId = value.u.int64;
            }
        }
    }
    api().freeNodeContents(&result);

    const auto deadline = WakeSignal::Clock::now() + openTimeout_;
    for (;;) {
        const std::uint64_t seen = wake_.count();
        drainEvents(&state);
        if (state.failed) {
            break;
        }
        if (state.accepted && session_->renderThread().publishedCount() > 0) {
            hasFile_ = true;
            return;
        }
        if (!wake_.waitPast(seen, deadline)) {
            break;
        }
    }
    const char* stop[] = {"stop", nullptr};
    api().command(handle(), stop);
    forgetFile();
    throw unsupported();
}

void MpvVideoPlayer::play() {
    if (hasFile_) {
        setPaused(false);
    }
}

void MpvVideoPlayer::stop() {
    if (hasFile_) {
        setPaused(true);
    }
}

void MpvVideoPlayer::setPosition(std::int64_t position) {
    if (!hasFile_) {
        return;
    }
    // libmpv counts a negative absolute position from the end.
    const std::string seconds = secondsText(std::max<std::int64_t>(position, 0));
    const char* seek[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    if (api().command(handle(), seek) >= 0) {
        eofHold_ = false;
        pendingSeek_ = PendingSeek{std::clamp<std::int64_t>(position, 0, duration_),
                                   WakeSignal::Clock::now() + kSeekGivenUpAfter};
    }
}

std::int64_t MpvVideoPlayer::position() {
    if (!hasFile_) {
        return 0;
    }
    if (seekPending()) {
        return pendingSeek_->target;
    }
    if (!eofHold_ && eofReachedNow()) {
        eofHold_ = true;
    }
    if (eofHold_) {
        return duration_;
    }
    double seconds = 0;
    if (api().getProperty(handle(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
        return 0;
    }
    const std::int64_t end = duration_ > 0 ? duration_ : std::numeric_limits<std::int64_t>::max();
    return std::clamp<std::int64_t>(secondsToUnits(seconds), 0, end);
}

std::int64_t MpvVideoPlayer::duration() {
    return hasFile_ ? duration_ : 0;
}

Size MpvVideoPlayer::videoSize() {
    return hasFile_ ? videoSize_ : Size{};
}

void MpvVideoPlayer::setTargetSize(QSize size) {
    targetSize_ = size;
    if (session_) {
        session_->renderThread().setTargetSize(size);
    }
}

QImage MpvVideoPlayer::latestFrame() {
    return session_ ? session_->renderThread().latestFrame() : QImage();
}

void MpvVideoPlayer::setOnFrame(std::function<void()> onFrame) {
    onFrame_ = std::move(onFrame);
}

void MpvVideoPlayer::drainEvents(Load* load) {
    for (;;) {
        const mpv_event* event = api().waitEvent(handle(), 0);
        if (event->event_id == MPV_EVENT_NONE) {
            return;
        }
        handleEvent(*event, load);
    }
}

void MpvVideoPlayer::handleEvent(const mpv_event& event, Load* load) {
    switch (event.event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto& change = *static_cast<const mpv_event_property*>(event.data);
            const bool available = change.format != MPV_FORMAT_NONE;
            if (event.reply_userdata == MpvSession::kEofReached && available) {
                if (*static_cast<const int*>(change.data) == 0) {
                    pendingSeek_.reset();
                } else if (hasFile_ && !seekPending() && eofReachedNow()) {
                    // The event may be older than a seek made since; the property is not.
                    eofHold_ = true;
                }
            } else if (event.reply_userdata == MpvSession::kDuration && available && hasFile_) {
                duration_ = secondsToUnits(*static_cast<const double*>(change.data));
            } else if ((event.reply_userdata == MpvSession::kVideoWidth ||
                        event.reply_userdata == MpvSession::kVideoHeight) &&
                       available && hasFile_) {
                const auto value = static_cast<int>(*static_cast<const std::int64_t*>(change.data));
                (event.reply_userdata == MpvSession::kVideoWidth ? videoSize_.width
                                                                 : videoSize_.height) = value;
                session_->renderThread().setVideoSize(QSize(videoSize_.width, videoSize_.height));
            }
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            pendingSeek_.reset();
            if (load != nullptr && load->loaded && !load->accepted) {
                handleRestartOfLoad(*load);
            }
            break;
        case MPV_EVENT_START_FILE:
            if (load != nullptr) {
                const auto id =
                    static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
                if (load->entryId < 0 || load->entryId == id) {
                    load->entryId = id;
                    load->started = true;
                }
            }
            break;
        case MPV_EVENT_FILE_LOADED:
            if (load != nullptr && load->started) {
                load->loaded = true;
            }
            break;
        case MPV_EVENT_END_FILE:
            if (load != nullptr && load->started &&
                static_cast<const mpv_event_end_file*>(event.data)->playlist_entry_id ==
                    load->entryId) {
                load->failed = true;
            }
            break;
        default:
            break;
    }
}

void MpvVideoPlayer::handleRestartOfLoad(Load& load) {
    // The file has settled at its start: without the video's size no frame was decoded, which
    // is the case for a file that ends at once, one without a video stream, or an unknown codec.
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (api().getProperty(handle(), "video-params/dw", MPV_FORMAT_INT64, &width) < 0 ||
        api().getProperty(handle(), "video-params/dh", MPV_FORMAT_INT64, &height) < 0 ||
        width <= 0 || height <= 0) {
        load.failed = true;
        return;
    }
    double seconds = 0;
    api().getProperty(handle(), "duration", MPV_FORMAT_DOUBLE, &seconds);
    duration_ = secondsToUnits(seconds);
    videoSize_ = {static_cast<int>(width), static_cast<int>(height)};
    session_->renderThread().setVideoSize(QSize(videoSize_.width, videoSize_.height));
    session_->renderThread().accept();
    load.accepted = true;
}

void MpvVideoPlayer::forgetFile() {
    hasFile_ = false;
    eofHold_ = false;
    pendingSeek_.reset();
    duration_ = 0;
    videoSize_ = {};
    if (session_) {
        session_->renderThread().beginLoad();
    }
}

bool MpvVideoPlayer::eofReachedNow() {
    int reached = 0;
    return api().getProperty(handle(), "eof-reached", MPV_FORMAT_FLAG, &reached) >= 0 &&
           reached != 0;
}

bool MpvVideoPlayer::seekPending() {
    if (pendingSeek_ && WakeSignal::Clock::now() > pendingSeek_->givenUp) {
        pendingSeek_.reset();
    }
    return pendingSeek_.has_value();
}

void MpvVideoPlayer::setPaused(bool paused) {
    int flag = paused ? 1 : 0;
    api().setProperty(handle(), "pause", MPV_FORMAT_FLAG, &flag);
}

}  // namespace cd::mpv
