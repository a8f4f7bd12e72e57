// Keeps an X11 screen on: the screen saver extension suspends the saver and DPMS for as long as
// our connection asks; the server drops the request by itself if we die. Without the extension
// DPMS is switched off (and restored on exit) and the saver's timer is reset periodically.
#include "adapters/qt/window_system.h"

#include <QTimer>

#include "adapters/qt/x11_display.h"

#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace cd::qt::window_system {
namespace {

constexpr int kResetEveryMs = 30'000;

class SuspendedSaver final : public ScreenAwake {
  public:
    explicit SuspendedSaver(Display* display) : display_(display) {
        XScreenSaverSuspend(display_, True);
        XResetScreenSaver(display_);  // a saver already on goes off
        XFlush(display_);
    }
    ~SuspendedSaver() override {
        if (x11Display() == display_) {
            XScreenSaverSuspend(display_, False);
            XFlush(display_);
        }
    }

  private:
    Display* display_;
};

class ResetSaver final : public ScreenAwake {
  public:
    explicit ResetSaver(Display* display) : display_(display) {
        int event = 0;
        int error = 0;
        if (DPMSQueryExtension(display_, &event, &error) && DPMSCapable(display_)) {
            CARD16 level = 0;
            BOOL enabled = False;
            if (DPMSInfo(display_, &level, &enabled) && enabled) {
                DPMSDisable(display_);
                restoreDpms_ = true;
            }
        }
        timer_.setInterval(kResetEveryMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            XResetScreenSaver(display_);
            XFlush(display_);
        });
        timer_.start();
        XResetScreenSaver(display_);
        XFlush(display_);
    }
    ~ResetSaver() override {
        if (restoreDpms_ && x11Display() == display_) {
            DPMSEnable(display_);
            XFlush(display_);
        }
    }

  private:
    Display* display_;
    QTimer timer_;
    bool restoreDpms_ = false;
};

bool canSuspend(Display* display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Suspend came with version 1.1 of the extension.
    return XScreenSaverQueryExtension(display, &event, &error) &&
           XScreenSaverQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 1));
}

}  // namespace

std::unique_ptr<ScreenAwake> keepScreenAwake() {
    Display* display = x11Display();
    if (display == nullptr) {
        return nullptr;
    }
    if (canSuspend(display)) {
        return std::make_unique<SuspendedSaver>(display);
    }
    return std::make_unique<ResetSaver>(display);
}

}  // namespace cd::qt::window_system
