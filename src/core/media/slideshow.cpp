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

std::vector<std::u16string> slideshowOrder(FileSystem& fs) {
    auto names = fs.list(kSlideshowFolder, u"*.jpg");
    std::sort(names.begin(), names.end(), byName);
    return names;
}

void collectSlides(DisplayContext& display) {
    DisplayForm& f = display.form;
    DisplayState& state = display.state;
    f.slideNames.clear();
    state.slideCount = 0;
    auto names = slideshowOrder(display.ports.fs);
    if (names.size() > DisplayState::kSlideshowSlots) {
        names.resize(DisplayState::kSlideshowSlots);
    }
    for (auto& name : names) {
        f.slideNames.append(std::move(name));
        ++state.slideCount;
    }
    for (std::int32_t i = 0; i < state.slideCount; ++i) {
        state.slides[static_cast<std::size_t>(i)] = kSlideshowFolder + u"\\" + f.slideNames.at(i);
    }
}

void armSlideshow(DisplayContext& display) {
    DisplayForm& f = display.form;
    f.slideshowTimer.setEnabled(true);
    const std::int32_t ms = wrap32(std::int64_t{display.state.slideSeconds} * 1000);
    f.slideshowTimer.setInterval(static_cast<std::uint32_t>(ms));
    display.state.nextSlide = 0;
}

void parkSlideshow(DisplayContext& display) {
    if (display.state.settings.idleVideo == 1) {
        display.form.slideshowTimer.setEnabled(false);
    }
}

void showNextSlide(DisplayContext& display) {
    DisplayState& state = display.state;
    if (state.nextSlide < state.slideCount) {
        // The slot moves on before the load: a picture that fails is reported and passed over,
        // instead of being tried again at every tick while the others never come.
        const std::size_t slot = static_cast<std::size_t>(state.nextSlide++);
        loadPicture(display.ports.fs, display.ports.decoder, display.form.sidePicture,
                    state.slides[slot]);
    } else {
        state.nextSlide = 0;
    }
}

}  // namespace cd
