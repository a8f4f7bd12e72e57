#include "core/media/slideshow.h"

#include <algorithm>

#include "core/app/int32_arithmetic.h"
#include "core/framework/picture_loading.h"
#include "core/framework/text.h"

namespace cd {

namespace {

bool byName(const std::u16string& a, const std::u16string& b) {
    const auto la = asciiLower(a);
    const auto lb = asciiLower(b);
    return la != lb ? la < lb : a < b;
}

}  // namespace

void Zapolnenie_massiva(DisplayContext& display) {
    Form1& f = display.form1;
    DisplayState& state = display.state;
    f.memo1.clear();
    state.n = 0;
    auto names = display.ports.fs.list(kSlideshowFolder, u"*.jpg");
    std::sort(names.begin(), names.end(), byName);
    if (names.size() > DisplayState::kSlideshowSlots) {
        names.resize(DisplayState::kSlideshowSlots);
    }
    for (auto& name : names) {
        f.memo1.append(std::move(name));
        ++state.n;
    }
    for (std::int32_t i = 0; i < state.n; ++i) {
        state.mass[static_cast<std::size_t>(i)] = kSlideshowFolder + u"\\" + f.memo1.at(i);
    }
}

void armSlideshow(DisplayContext& display) {
    Form1& f = display.form1;
    f.timer1.setEnabled(true);
    const std::int32_t ms = wrap32(std::int64_t{display.state.interval} * 1000);
    f.timer1.setInterval(static_cast<std::uint32_t>(ms));
    display.state.i1 = 0;
}

void parkSlideshow(DisplayContext& display) {
    if (display.state.settings.video == 1) {
        display.form1.timer1.setEnabled(false);
    }
}

void slideshowTick(DisplayContext& display) {
    DisplayState& state = display.state;
    if (state.i1 < state.n) {
        loadPicture(display.ports.fs, display.ports.decoder, display.form1.image1,
                    state.mass[static_cast<std::size_t>(state.i1)]);
        ++state.i1;
    } else {
        state.i1 = 0;
    }
}

}  // namespace cd
