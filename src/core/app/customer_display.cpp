#include "core/app/customer_display.h"

#include "core/app/display_choice.h"
#include "core/app/styling.h"
#include "core/app/window_placement.h"
#include "core/exchange/product_picture.h"
#include "core/exchange/receipt_display.h"
#include "core/framework/picture_loading.h"
#include "core/media/idle_video.h"
#include "core/media/slideshow.h"

namespace cd {

CustomerDisplay::CustomerDisplay(const Ports& ports, ErrorReporter& reporter)
    : display_(ports), reporter_(reporter) {
    display_.form.panel.setRepaintSink(
        [&window = display_.ports.window](const Rect& area) { window.invalidate(area); });
    wireTimers();
}

void CustomerDisplay::wireTimers() {
    DisplayForm& f = display_.form;
    f.slideshowTimer.setOnTimer(
        [this] { reporter_.runHandler([this] { showNextSlide(display_); }); });
    // The polls report only a drop file that nothing can vouch for, once (see ErrorReporter).
    f.receiptPollTimer.setOnTimer(
        [this] { reporter_.runHandler([this] { pollReceiptFile(display_); }); });
    f.idleReturnTimer.setOnTimer(
        [this] { reporter_.runHandler([this] { returnToIdle(display_); }); });
    f.videoLoopTimer.setOnTimer(
        [this] { reporter_.runHandler([this] { checkVideoLoop(display_); }); });
    f.productPollTimer.setOnTimer(
        [this] { reporter_.runHandler([this] { pollProductFile(display_); }); });
}

void CustomerDisplay::startUp() {
    Ports& ports = display_.ports;
    DisplayForm& f = display_.form;
    DisplayState& state = display_.state;

    state.settings = loadSettings(ports.fs, ports.ansi, f.settingsLines);

    const std::vector<Rect> displays = ports.screens.displays();
    placeWindow(display_, chooseDisplay(displays, ports.screens.primaryWidth(), state.settings));
    f.videoSurface.setY(0);
    loadPicture(ports.fs, ports.decoder, f.background, kIdleBackground);
    collectSlides(display_);
    startShowing();
    monitors_.start(displays.size());
}

void CustomerDisplay::startShowing() {
    DisplayForm& f = display_.form;
    DisplayState& state = display_.state;

    display_.ports.window.hideFromTaskbar();
    videoStartStep(display_);
    state.slideSeconds = state.settings.slideSeconds;
    styleTexts(f, state.settings);
    armSlideshow(display_);
    state.backgroundShown = Background::idle;
    startupLayout(f, state);
    parkSlideshow(display_);
}

}  // namespace cd
