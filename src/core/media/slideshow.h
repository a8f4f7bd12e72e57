#pragma once

#include <string>
#include <vector>

#include "core/app/display_context.h"

namespace cd {

inline const std::u16string kSlideshowFolder = u"img";

// Every img\*.jpg in the order the slideshow shows them: by name, letters compared without
// regard to case first, so that integrators order their ads by naming them. Never throws.
std::vector<std::u16string> slideshowOrder(FileSystem& fs);

// Builds the table of slideshow pictures from img\*.jpg: sorted by name so that integrators
// order their ads by naming them, the first 101 taken. No folder is no error.
void collectSlides(DisplayContext& display);
// slideshowTimer runs at IntervalFile seconds (32-bit product) from slot 0.
void armSlideshow(DisplayContext& display);
// With the idle video the slideshow rests until a receipt stops the video.
void parkSlideshow(DisplayContext& display);
// slideshowTimer's tick: the next picture, or back to slot 0 after the last. Throws when the
// picture cannot be loaded; the next tick goes on with the slot after it.
void showNextSlide(DisplayContext& display);

}  // namespace cd
