#include "core/app/monitor_follower.h"

#include "core/app/display_choice.h"
#include "core/app/screen_layout.h"
#include "core/app/styling.h"
#include "core/app/window_placement.h"

namespace cd {

MonitorFollower::~MonitorFollower() {
    display_.ports.screens.setOnChange({});
    display_.ports.scheduler.cancel(settle_);
}

void MonitorFollower::start(std::size_t displaysAtStart) {
    sawSeveral_ = displaysAtStart >= 2;
    display_.ports.screens.setOnChange([this] { changed(); });
}

void MonitorFollower::changed() {
    Scheduler& scheduler = display_.ports.scheduler;
    scheduler.cancel(settle_);
    settle_ = scheduler.callAt(scheduler.nowMs() + kSettleMs, [this] {
        settle_ = 0;
        settled();
    });
}

void MonitorFollower::settled() {
    Screens& screens = display_.ports.screens;
    Window& window = display_.ports.window;
    const std::vector<Rect> displays = screens.displays();
    if (displays.empty()) {
        return;  // nowhere to go; stay as placed until a monitor is back
    }
    if (displays.size() >= 2) {
        sawSeveral_ = true;
    } else if (sawSeveral_) {
        if (!hidden_) {
            window.setShown(false);
            hidden_ = true;
        }
        return;
    }
    placeWindow(display_, chooseDisplay(displays, screens.primaryWidth(), display_.state.settings));
    layoutForNewSize(display_.form, display_.state);
    if (hidden_) {
        window.setShown(true);
        hidden_ = false;
    }
}

void layoutForNewSize(DisplayForm& form, const DisplayState& state) {
    startupLayout(form, state);
    if (state.totalRaised) {
        form.totalLabel.setY(layout::raisedTotalTop(state.height));
    }
}

}  // namespace cd
