#include "adapters/mpv/mpv_session.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "adapters/mpv/audio_outputs.h"
#include "adapters/mpv/exception_barrier.h"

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

}  // namespace

MpvSession::MpvSession(void (*onWakeup)(void*), void* wakeupData,
                       std::function<void()> onFramePublished)
    : api_(mpvLibrary()),
      handle_(api_.create(), api_.terminateDestroy),
      renderContext_(nullptr, api_.renderContextFree) {
    if (!handle_) {
        throw std::runtime_error("mpv_create failed (is LC_NUMERIC \"C\"?)");
    }
    const auto failed = [this](const std::string& what, int error) {
        return std::runtime_error(what + ": " + api_.errorString(error));
    };
    const auto set = [&](const char* name, const char* value) {
        if (const int error = api_.setOptionString(handle(), name, value); error < 0) {
            throw failed(std::string("the option ") + name + "=" + value, error);
        }
    };
    for (const Option& option : kOptions) {
        set(option.name, option.value);
    }
    if (*audioOutputs() != '\0') {
        set("ao", audioOutputs());
    }
    if (const int error = api_.initialize(handle()); error < 0) {
        throw failed("mpv_initialize", error);
    }
    api_.observeProperty(handle(), kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    api_.observeProperty(handle(), kDuration, "duration", MPV_FORMAT_DOUBLE);
    api_.observeProperty(handle(), kVideoWidth, "video-params/dw", MPV_FORMAT_INT64);
    api_.observeProperty(handle(), kVideoHeight, "video-params/dh", MPV_FORMAT_INT64);

    char apiType[] = MPV_RENDER_API_TYPE_SW;
    int advancedControl = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* context = nullptr;
    if (const int error = api_.renderContextCreate(&context, handle(), params); error < 0) {
        throw failed("the software renderer", error);
    }
    renderContext_.reset(context);
    renderThread_ = std::make_unique<RenderThread>(api_, context, std::move(onFramePublished));
    api_.renderContextSetUpdateCallback(
        context,
        [](void* thread) {
            runBarred("libmpv's update callback",
                      [thread] { static_cast<RenderThread*>(thread)->flagUpdate(); });
        },
        renderThread_.get());
    api_.setWakeupCallback(handle(), onWakeup, wakeupData);
}

MpvSession::~MpvSession() {
    api_.setWakeupCallback(handle(), nullptr, nullptr);
    // libmpv's threads may flag an update until the render context is freed, which happens after
    // the render thread is gone: unhook it first (libmpv swaps the callback under its lock).
    api_.renderContextSetUpdateCallback(renderContext_.get(), nullptr, nullptr);
    renderThread_->stop();
}

}  // namespace cd::mpv
