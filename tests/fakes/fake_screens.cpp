#include "fakes/fake_screens.h"

namespace cd::test {

int FakeScreens::primaryWidth() {
    for (const Rect& display : displays_) {
        if (display.x == 0 && display.y == 0) {
            return display.width;
        }
    }
    return displays_.empty() ? 0 : displays_.front().width;
}

void FakeScreens::change(std::vector<Rect> displays) {
    displays_ = std::move(displays);
    notify();
}

void FakeScreens::notify() {
    if (onChange_) {
        onChange_();
    }
}

}  // namespace cd::test
