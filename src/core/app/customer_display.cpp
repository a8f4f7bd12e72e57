#include "core/app/customer_display.h"

#include "core/app/display_choice.h"
#include "core/app/styling.h"
#include "core/exchange/product_picture.h"
#include "core/exchange/receipt_display.h"
#include "core/framework/picture_loading.h"
#include "core/media/idle_video.h"
#include "core/media/slideshow.h"

namespace cd {

CustomerDisplay::CustomerDisplay(const Ports& ports, ErrorReporter& reporter)
    : display_(ports), reporter_(reporter) {
    display_.form1.form.setRepaintSink(
        [&window = display_.ports.window](const Rect& area) { window.invalidate(area); });
    wireTimers();
}

void CustomerDisplay::wireTimers() {
    Form1& f = display_.form1;
    f.timer1.setOnTimer([this] { reporter_.runHandler([this] { slideshowTick(display_); }); });
    f.timer2.setOnTimer([this] { pollReceiptFile(display_); });
    f.timer3.setOnTimer([this] { reporter_.runHandler([this] { backToIdle(display_); }); });
    f.timer4.setOnTimer([this] { reporter_.runHandler([this] { loopCheck(display_); }); });
    f.timer5.setOnTimer([this] { pollProductFile(display_); });
}

void CustomerDisplay::FormShow() {
    Ports& ports = display_.ports;
    Form1& f = display_.form1;
    DisplayState& state = display_.state;

    state.settings = LoadSettings(ports.fs, ports.ansi, f.memo);

    const WindowPlacement placement =
        chooseDisplay(ports.screens.displays(), ports.screens.primaryWidth(), state.settings);
    if (placement.left) {
        ports.window.setLeft(*placement.left);
    }
    state.wid = placement.wid;
    state.hig = placement.hig;

    ports.window.setHeight(state.hig);
    ports.window.setWidth(state.wid);
    f.form.setPanelHeight(state.hig);
    f.form.setPanelWidth(state.wid);
    f.mediaPlayerControl1.setY(0);
    loadPicture(ports.fs, ports.decoder, f.image3, kIdleBackground);
    Zapolnenie_massiva(display_);
    Start();
}

void CustomerDisplay::Start() {
    Form1& f = display_.form1;
    DisplayState& state = display_.state;

    display_.ports.window.hideFromTaskbar();
    videoStartStep(display_);
    clearTextStyles(f);
    state.interval = state.settings.intervalFile;
    styleTexts(f, state.settings);
    armSlideshow(display_);
    state.fon = 1;
    startupLayout(f, state);
    parkSlideshow(display_);
}

}  // namespace cd
