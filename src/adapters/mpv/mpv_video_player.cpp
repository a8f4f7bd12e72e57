#include "adapters/mpv/mpv_video_player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QMetaObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "adapters/mpv/audio_outputs.h"
#include "adapters/mpv/media_time.h"
#include "adapters/mpv/render_thread.h"
#include "core/framework/errors.h"

namespace cd::mpv {
namespace {

struct Option {
    const char* name;
    const char* value;
};

constexpr std::array kOptions = {
    // Frames come through the render API; nothing of the user's mpv set-up applies.
    Option{"vo", "libmpv"},
    Option{"config", "no"},
    Option{"load-scripts", "no"},
    Option{"ytdl", "no"},
    Option{"terminal", "no"},
    Option{"input-default-bindings", "no"},
    // The file stays loaded at its end, and every file starts paused.
    Option{"keep-open", "yes"},
    Option{"pause", "yes"},
    Option{"idle", "yes"},
    // Software decoding and scaling at the speed of the mpv program itself.
    Option{"hwdec", "no"},
    Option{"video-timing-offset", "0"},
    Option{"sws-allow-zimg", "no"},
    Option{"sws-fast", "yes"},
    Option{"sws-scaler", "fast-bilinear"},
    // Nothing drawn over the picture, and no picture other than the video's own.
    Option{"osd-level", "0"},
    Option{"sub-auto", "no"},
    Option{"sid", "no"},
    Option{"audio-display", "no"},
    // Without a sound device the clock runs as if there were one.
    Option{"audio-fallback-to-null", "yes"},
};

// Until libmpv reports a seek done, the position reads its target and the end is not looked for
// (eof-reached still reads true for a moment after a seek away from the end).
constexpr auto kSeekGivenUpAfter = std::chrono::seconds(2);

enum Observed : std::uint64_t { kEofReached = 1, kDuration, kVideoWidth, kVideoHeight };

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

void MpvVideoPlayer::MpvDeleter::operator()(mpv_handle* handle) const {
    mpv_terminate_destroy(handle);
}

void MpvVideoPlayer::RenderContextDeleter::operator()(mpv_render_context* context) const {
    mpv_render_context_free(context);
}

MpvVideoPlayer::MpvVideoPlayer(std::chrono::milliseconds openTimeout)
    : openTimeout_(openTimeout), mpv_(mpv_create()) {
    if (!mpv_) {
        throw std::runtime_error("libmpv could not be created (is LC_NUMERIC \"C\"?)");
    }
    const auto set = [this](const char* name, const char* value) {
        if (mpv_set_option_string(mpv_.get(), name, value) < 0) {
            throw std::runtime_error(std::string("libmpv rejected the option ") + name);
        }
    };
    for (const Option& option : kOptions) {
        set(option.name, option.value);
    }
    if (*audioOutputs() != '\0') {
        set("ao", audioOutputs());
    }
    if (mpv_initialize(mpv_.get()) < 0) {
        throw std::runtime_error("libmpv could not be initialized");
    }
    mpv_observe_property(mpv_.get(), kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_.get(), kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_.get(), kVideoWidth, "video-params/dw", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_.get(), kVideoHeight, "video-params/dh", MPV_FORMAT_INT64);

    char apiType[] = MPV_RENDER_API_TYPE_SW;
    int advancedControl = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* context = nullptr;
    if (mpv_render_context_create(&context, mpv_.get(), params) < 0) {
        throw std::runtime_error("libmpv's software renderer could not be created");
    }
    renderContext_.reset(context);
    renderThread_ = std::make_unique<RenderThread>(context, [this] { onFramePublished(); });
    mpv_render_context_set_update_callback(
        context, [](void* thread) { static_cast<RenderThread*>(thread)->flagUpdate(); },
        renderThread_.get());
    mpv_set_wakeup_callback(mpv_.get(), &MpvVideoPlayer::onWakeup, this);
}

MpvVideoPlayer::~MpvVideoPlayer() {
    // libmpv requires this order: the render thread ends before its context is freed, and the
    // context is freed before the core is destroyed.
    mpv_set_wakeup_callback(mpv_.get(), nullptr, nullptr);
    renderThread_->stop();
    renderContext_.reset();
    mpv_.reset();
}

void MpvVideoPlayer::onWakeup(void* self) {
    auto* player = static_cast<MpvVideoPlayer*>(self);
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
}

void MpvVideoPlayer::onFramePublished() {
    wake_.notify();
    if (!framePosted_.exchange(true)) {
        QMetaObject::invokeMethod(
            &guiContext_,
            [this] {
                framePosted_ = false;
                if (onFrame_) {
                    onFrame_();
                }
            },
            Qt::QueuedConnection);
    }
}

void MpvVideoPlayer::open(const std::u16string& path) {
    forgetFile();
    if (everLoaded_) {
        // The earlier file closes even when this one turns out missing.
        const char* stop[] = {"stop", nullptr};
        mpv_command(mpv_.get(), stop);
    }
    const std::filesystem::path file(path);
    if (!fileExists(file)) {
        throw mediaError(u"File not found");
    }
    const auto unsupported = [&file] {
        return mediaError(u"Unsupported media file " + file.filename().u16string());
    };

    everLoaded_ = true;
    setPaused(true);
    const std::string target = utf8(std::filesystem::absolute(file));
    const char* load[] = {"loadfile", target.c_str(), "replace", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_.get(), load, &result) < 0) {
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
    mpv_free_node_contents(&result);

    const auto deadline = WakeSignal::Clock::now() + openTimeout_;
    for (;;) {
        const std::uint64_t seen = wake_.count();
        drainEvents(&state);
        if (state.failed) {
            break;
        }
        if (state.accepted && renderThread_->publishedCount() > 0) {
            hasFile_ = true;
            return;
        }
        if (!wake_.waitPast(seen, deadline)) {
            break;
        }
    }
    const char* stop[] = {"stop", nullptr};
    mpv_command(mpv_.get(), stop);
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
    if (mpv_command(mpv_.get(), seek) >= 0) {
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
    if (mpv_get_property(mpv_.get(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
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
    renderThread_->setTargetSize(size);
}

QImage MpvVideoPlayer::latestFrame() {
    return renderThread_->latestFrame();
}

void MpvVideoPlayer::setOnFrame(std::function<void()> onFrame) {
    onFrame_ = std::move(onFrame);
}

void MpvVideoPlayer::drainEvents(Load* load) {
    for (;;) {
        const mpv_event* event = mpv_wait_event(mpv_.get(), 0);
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
            if (event.reply_userdata == kEofReached && available) {
                if (*static_cast<const int*>(change.data) == 0) {
                    pendingSeek_.reset();
                } else if (hasFile_ && !seekPending() && eofReachedNow()) {
                    // The event may be older than a seek made since; the property is not.
                    eofHold_ = true;
                }
            } else if (event.reply_userdata == kDuration && available && hasFile_) {
                duration_ = secondsToUnits(*static_cast<const double*>(change.data));
            } else if ((event.reply_userdata == kVideoWidth ||
                        event.reply_userdata == kVideoHeight) &&
                       available && hasFile_) {
                const auto value = static_cast<int>(*static_cast<const std::int64_t*>(change.data));
                (event.reply_userdata == kVideoWidth ? videoSize_.width : videoSize_.height) =
                    value;
                renderThread_->setVideoSize(QSize(videoSize_.width, videoSize_.height));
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
    if (mpv_get_property(mpv_.get(), "video-params/dw", MPV_FORMAT_INT64, &width) < 0 ||
        mpv_get_property(mpv_.get(), "video-params/dh", MPV_FORMAT_INT64, &height) < 0 ||
        width <= 0 || height <= 0) {
        load.failed = true;
        return;
    }
    double seconds = 0;
    mpv_get_property(mpv_.get(), "duration", MPV_FORMAT_DOUBLE, &seconds);
    duration_ = secondsToUnits(seconds);
    videoSize_ = {static_cast<int>(width), static_cast<int>(height)};
    renderThread_->setVideoSize(QSize(videoSize_.width, videoSize_.height));
    renderThread_->accept();
    load.accepted = true;
}

void MpvVideoPlayer::forgetFile() {
    hasFile_ = false;
    eofHold_ = false;
    pendingSeek_.reset();
    duration_ = 0;
    videoSize_ = {};
    renderThread_->beginLoad();
}

bool MpvVideoPlayer::eofReachedNow() {
    int reached = 0;
    return mpv_get_property(mpv_.get(), "eof-reached", MPV_FORMAT_FLAG, &reached) >= 0 &&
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
    mpv_set_property(mpv_.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

}  // namespace cd::mpv
